/*
 * Offers a program basic natives for integers, characters and random numbers, and for the
 * arguments of the function that is running. The latter work on the frame, stack and heap that the
 * interpreter writes to the AMX before it calls a native. amx_CoreInit() registers them all from
 * one table.
 */
#include "amx.h"

#include <algorithm>
#include <random>

namespace {

// Offsets in the frame of a Pawn function.
constexpr ucell argumentBytesOffset = 2 * cellSize;
constexpr ucell firstArgumentOffset = 3 * cellSize;

cell numargs(AMX &amx, AmxArguments)
{
    return amx.memory.load(cell(amx.frame + argumentBytesOffset)) / cellSize;
}

/// Where the calling function keeps that argument, which is itself an address.
cell argumentSlot(const AMX &amx, ucell position)
{
    return cell(amx.frame + firstArgumentOffset + position * cellSize);
}

cell elementAddress(const AMX &amx, cell position, ucell element)
{
    // The slot holds the address of element 0. With 100 there, element 3 is at 112; the unsigned
    // product lets a negative element count backwards.
    return cell(amx.memory.load(argumentSlot(amx, position)) + element * cellSize);
}

cell getarg(AMX &amx, AmxArguments args)
{
    return amx.memory.load(elementAddress(amx, args[0], args[1]));
}

cell setarg(AMX &amx, AmxArguments args)
{
    const cell position = args[0];
    // The slot must be tested before elementAddress() loads from it, because setarg reports a bad
    // position or address by returning false and raises no error for it.
    if (position < 0 || position >= numargs(amx, args) || !amx.memory.contains(argumentSlot(amx, position), cellSize))
        return false;
    const cell address = elementAddress(amx, position, args[1]);
    if (!amx.memory.contains(address, cellSize))
        return false;
    amx.memory.store(address, args[2]);
    return true;
}

cell funcidx(AMX &amx, AmxArguments args)
{
    return amx_FindPublic(amx, amx_GetString(amx, args[0])).value_or(-1);
}

cell clamp(AMX &, AmxArguments args)
{
    // std::clamp is undefined when the lower bound exceeds the upper one.
    if (args[1] > args[2])
        amx_Raise(AmxError::Native);
    return std::clamp(args[0], args[1], args[2]);
}

cell swapchars(AMX &, AmxArguments args)
{
    const ucell value = args[0];
    // Reverses the four bytes: 0x11223344 gives 0x00330011 | 0x44002200 = 0x44332211.
    return cell(std::rotl(value & 0xFF00FF00, 8) | std::rotr(value & 0x00FF00FF, 8));
}

cell randomBelow(AMX &, AmxArguments args)
{
    // Seeded once in each thread, so later calls there continue the same sequence.
    thread_local std::minstd_rand generator(std::random_device{}());
    // The distribution includes its upper end, hence the - 1. A limit of zero or less asks for the
    // full range of non-negative cells.
    const cell largest = args[0] > 0 ? args[0] - 1 : std::numeric_limits<cell>::max();
    return std::uniform_int_distribution<cell>(0, largest)(generator);
}

constexpr AmxNative coreNatives[] = {
    {"numargs", numargs},
    {"getarg", getarg},
    {"setarg", setarg},
    {"heapspace", [](AMX &amx, AmxArguments) { return amx.stack - amx.heap; }},
    {"funcidx", funcidx},
    {"min", [](AMX &, AmxArguments args) { return std::min(args[0], args[1]); }},
    {"max", [](AMX &, AmxArguments args) { return std::max(args[0], args[1]); }},
    {"clamp", clamp},
    {"tolower", [](AMX &, AmxArguments args) { return cell(amx_ToLower(args[0])); }},
    {"toupper", [](AMX &, AmxArguments args) { return cell(amx_ToUpper(args[0])); }},
    {"swapchars", swapchars},
    {"random", randomBelow},
};

} // namespace

void amx_CoreInit(AMX &amx)
{
    amx_Register(amx, coreNatives);
}
