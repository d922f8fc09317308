#pragma once

#include <span>

struct AmxNative;

/// The radar's programming interface as vorn.inc declares it, for a program that a VirtualMachine runs. The natives
/// run on the simulator thread.
std::span<const AmxNative> deviceNatives();
