#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "cells are used as they lie in the file");

/// The machine's only data type: an integer, an address or a Float.
using cell = std::int32_t;
/// For arithmetic that wraps.
using ucell = std::uint32_t;

inline constexpr cell cellSize = sizeof(cell);

/// Why a program was refused or a call ended. A program's HALT can end a call with any other number too.
enum class AmxError : cell {
    None = 0,
    Exit = 1,
    Assertion = 2,
    StackCollision = 3,
    ArrayIndex = 4,
    MemoryAccess = 5,
    InvalidInstruction = 6,
    StackUnderflow = 7,
    HeapUnderflow = 8,
    Native = 10,
    DivisionByZero = 11,
    Sleep = 12,
    InvalidState = 13,
    OutOfMemory = 16,
    Format = 17,
    Version = 18,
    NotFound = 19,
    EntryPoint = 20,
    Domain = 26,
    BrokenOff = 27,
    Overlay = 28,
};

std::string_view amx_ErrorText(AmxError error);

/// Ends the running call with that error, by throwing it as far as amx_Exec(). For instructions and natives only.
[[noreturn, gnu::cold]] void amx_Raise(AmxError error);

inline float amx_AsFloat(cell value)
{
    return std::bit_cast<float>(value);
}

inline cell amx_FromFloat(float value)
{
    return std::bit_cast<cell>(value);
}

/// Rounds toward zero. What does not fit saturates, and NaN gives 0.
cell amx_Truncate(double value);

/// The decimal number at the start of the text, with a point whatever the locale; 0 when there is none.
double amx_LeadingNumber(std::string_view text);

// Only ASCII letters change their case.
constexpr char32_t amx_ToLower(char32_t character)
{
    return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
}

constexpr char32_t amx_ToUpper(char32_t character)
{
    return character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
}
