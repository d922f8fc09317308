/*
 * Expands a pattern with percent placeholders into text, reading the values from the program's
 * memory. amx_Format() copies plain characters and hands what follows a percent sign to
 * takePlaceholder(), which reads flags, width, decimals and conversion in that order. convert()
 * then turns the value at the argument's address into text, and layOut() adds the sign and the
 * padding. The helpers shorten the pattern view as they read, so what remains of it is the whole
 * state of the parse.
 */
#include "stringformat.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int defaultDecimals = 5;
/// Beyond these, a Float has only zeros.
constexpr std::size_t mostDecimals = 149;

struct Placeholder {
    bool leftAligned = false;
    bool zeroFilled = false;
    bool alwaysSigned = false;
    std::size_t width = 0;
    std::size_t decimals = defaultDecimals;
    /// 0 when the pattern ends too early.
    char32_t conversion = 0;
};

bool take(std::u32string_view &pattern, char32_t character)
{
    const bool found = pattern.starts_with(character);
    pattern.remove_prefix(found);
    return found;
}

std::size_t takeNumber(std::u32string_view &pattern, std::size_t limit)
{
    std::size_t number = 0;
    // The limit is applied after each digit, so a long row of digits cannot overflow. Without a
    // digit the result is 0: "%.f" shows no decimals, while "%f" keeps the default.
    for (; !pattern.empty() && pattern[0] >= '0' && pattern[0] <= '9'; pattern.remove_prefix(1))
        number = std::min(number * 10 + (pattern[0] - '0'), limit);
    return number;
}

/// Takes what follows a percent sign.
Placeholder takePlaceholder(std::u32string_view &pattern, std::size_t widest)
{
    Placeholder placeholder;
    // A leading zero counts as a flag, never as part of the width: "%05d" is zero-filled with
    // width 5.
    for (;;) {
        if (take(pattern, '-'))
            placeholder.leftAligned = true;
        else if (take(pattern, '+'))
            placeholder.alwaysSigned = true;
        else if (take(pattern, '0'))
            placeholder.zeroFilled = true;
        else
            break;
    }
    placeholder.width = takeNumber(pattern, widest);
    if (take(pattern, '.'))
        placeholder.decimals = takeNumber(pattern, mostDecimals);
    if (!pattern.empty()) {
        placeholder.conversion = pattern[0];
        pattern.remove_prefix(1);
    }
    return placeholder;
}

template <typename... Arguments>
std::u32string toText(Arguments... arguments)
{
    // The longest result is the lowest Float: a sign, 39 digits, a point and 149 decimals make 190
    // characters.
    char buffer[64 + mostDecimals];
    return amx_Widen({buffer, std::to_chars(buffer, std::end(buffer), arguments...).ptr});
}

bool takesArgument(char32_t conversion)
{
    return std::u32string_view(U"bcdfrsx").find(conversion) != std::u32string_view::npos;
}

bool isSigned(char32_t conversion)
{
    return conversion == 'd' || conversion == 'f' || conversion == 'r';
}

std::u32string convert(const Placeholder &placeholder, const AmxMemory &memory, cell address)
{
    const cell value = memory.load(address);
    switch (placeholder.conversion) {
    case 's':
        return memory.loadString(address).text;
    case 'c':
        return {char32_t(value)};
    case 'd':
        return toText(value);
    case 'b':
        return toText(ucell(value), 2);
    case 'x': {
        std::u32string digits = toText(ucell(value), 16);
        std::ranges::transform(digits, digits.begin(), amx_ToUpper);
        return digits;
    }
    // Only 'f' and 'r' get here, since amx_Format() asks takesArgument() first.
    default:
        return toText(amx_AsFloat(value), std::chars_format::fixed, int(placeholder.decimals));
    }
}

std::u32string layOut(const Placeholder &placeholder, std::u32string text)
{
    bool hasSign = false;
    if (isSigned(placeholder.conversion)) {
        if (placeholder.alwaysSigned && !text.starts_with('-'))
            text.insert(0, 1, '+');
        hasSign = text.starts_with('-') || text.starts_with('+');
    }
    // Taking the smaller size first keeps the unsigned difference from wrapping when the text is
    // wider than asked.
    const std::size_t missing = placeholder.width - std::min(placeholder.width, text.size());
    if (placeholder.leftAligned)
        return text.append(missing, ' ');
    // Zeros go after the sign, whose presence serves as the index: "-5" with width 4 becomes
    // "-005".
    return placeholder.zeroFilled ? text.insert(hasSign, missing, '0') : text.insert(0, missing, ' ');
}

} // namespace

std::u32string amx_Format(const AmxMemory &memory, AmxArguments arguments, int patternIndex)
{
    const std::u32string wholePattern = memory.loadString(arguments[patternIndex]).text;
    const std::size_t longest = memory.size();
    int nextArgument = patternIndex + 1;

    std::u32string text;
    for (std::u32string_view pattern = wholePattern; !pattern.empty() && text.size() < longest;) {
        if (!take(pattern, '%')) {
            text += pattern[0];
            pattern.remove_prefix(1);
            continue;
        }
        // "%%" gives a percent sign, because a conversion that takes no argument stands for
        // itself. A lone percent sign at the end gives nothing.
        const Placeholder placeholder = takePlaceholder(pattern, longest);
        if (takesArgument(placeholder.conversion))
            text += layOut(placeholder, convert(placeholder, memory, arguments[nextArgument++]));
        else if (placeholder.conversion != 0)
            text += placeholder.conversion;
    }
    return text;
}
