#pragma once

#include "amx.h"

/// The text of strformat: the pattern at that argument, filled with the values to which the later arguments point.
/// It is cut where it grows too long for the program's memory.
std::u32string amx_Format(const AmxMemory &memory, AmxArguments arguments, int patternIndex);
