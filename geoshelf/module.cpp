/*
 * Exports Geoshelf as a component through the platform's macro.
 */
#include "geoshelf.h"

PX_EXPORT_COMPONENT(Geoshelf)
