#pragma once

#include "amx.h"

/// Calls the function at that code address with the pushed arguments and runs up to a HALT. A fault is raised.
AmxResult amx_Interpret(AMX &amx, cell entry);
