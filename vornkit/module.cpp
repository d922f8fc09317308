/*
 * Passes Vornkit to the macro that exports a component.
 */
#include "vornkit.h"

PX_EXPORT_COMPONENT(Vornkit)
