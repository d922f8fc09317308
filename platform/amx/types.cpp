/*
 * Holds what the rest of the machine shares: the texts of the errors, the raising of an error, and
 * two conversions of numbers. The conversions accept any input and give 0 where there is no
 * number, so their callers need no check beforehand.
 */
#include "types.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

std::string_view amx_ErrorText(AmxError error)
{
    static constexpr std::pair<AmxError, std::string_view> texts[] = {
        {AmxError::None, "no error"},
        {AmxError::Exit, "exit statement"},
        {AmxError::Assertion, "assertion failed"},
        {AmxError::StackCollision, "stack and heap collide"},
        {AmxError::ArrayIndex, "array index out of bounds"},
        {AmxError::MemoryAccess, "access outside the program's memory"},
        {AmxError::InvalidInstruction, "invalid instruction"},
        {AmxError::StackUnderflow, "stack underflow"},
        {AmxError::HeapUnderflow, "heap underflow"},
        {AmxError::Native, "a native refused its arguments"},
        {AmxError::DivisionByZero, "division by zero"},
        {AmxError::Sleep, "sleep statement"},
        {AmxError::InvalidState, "function not defined in this state"},
        {AmxError::OutOfMemory, "not enough memory"},
        {AmxError::Format, "not a valid program file"},
        {AmxError::Version, "unsupported file version"},
        {AmxError::NotFound, "file or function not found"},
        {AmxError::EntryPoint, "no such entry point"},
        {AmxError::Domain, "argument outside a function's domain"},
        {AmxError::BrokenOff, "broken off"},
        {AmxError::Overlay, "overlays are not supported"},
    };
    for (const auto &[known, text] : texts) {
        if (known == error)
            return text;
    }
    // Reached for numbers that a program's own HALT made up.
    return "unknown error";
}

void amx_Raise(AmxError error)
{
    // The bare enum value is thrown, so a handler must catch AmxError and not std::exception.
    throw error;
}

cell amx_Truncate(double value)
{
    using Limits = std::numeric_limits<cell>;
    // NaN is sorted out first, because clamping would let it through and its conversion to an
    // integer is undefined. 3e9 gives 2147483647, and -2.7 gives -2.
    return std::isnan(value) ? 0 : cell(std::clamp<double>(value, Limits::min(), Limits::max()));
}

double amx_LeadingNumber(std::string_view text)
{
    // In a blank text the search finds nothing and returns the largest size, which the minimum
    // turns into removing everything.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    // from_chars() would also take "inf", "nan" and a second sign.
    if (text.find_first_of(".0123456789") != 0)
        return 0;
    // Stays 0 when from_chars() fails, as for a lone point.
    double magnitude = 0;
    std::from_chars(text.data(), text.data() + text.size(), magnitude);
    return negative ? -magnitude : magnitude;
}
