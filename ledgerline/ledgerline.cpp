#include "ledgerline.h"

void Ledgerline::initialize(const QStringList &) {}
