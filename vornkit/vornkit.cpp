#include "vornkit.h"

void Vornkit::initialize(const QStringList &) {}
