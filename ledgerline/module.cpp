/*
 * Exports the component class through the platform's macro for components.
 */
#include "ledgerline.h"

PX_EXPORT_COMPONENT(Ledgerline)
