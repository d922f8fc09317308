#include "geoshelf.h"

void Geoshelf::initialize(const QStringList &) {}
