/*
 * Exports Fleetdesk as the component of this module.
 */
#include "fleetdesk.h"

PX_EXPORT_COMPONENT(Fleetdesk)
