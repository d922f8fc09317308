#include "fleetdesk.h"

void Fleetdesk::initialize(const QStringList &) {}
