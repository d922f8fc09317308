/*
 * Implements the string functions that a program calls, and registers them by name. Each native
 * takes its parameters by position from the arguments, loads whole strings out of the program's
 * memory, works on the copies and stores the result with the size limit it was given. Because the
 * sources are loaded before the target is written, a target may also be a source. Positions are
 * clamped into the text by limited() or refused, and memcpy and the UU natives work on bytes
 * instead of strings.
 */
#include "amx.h"
#include "stringformat.h"

#include <algorithm>

namespace {

/// For the natives that are not told the size of their target.
constexpr cell anySize = std::numeric_limits<cell>::max();

std::u32string comparable(const AMX &amx, cell address, bool anyCase)
{
    std::u32string text = amx.memory.loadString(address).text;
    if (anyCase)
        std::ranges::transform(text, text.begin(), amx_ToLower);
    return text;
}

// A negative position becomes 0, and one past the end becomes the length, so the result is a valid
// start for substr() and erase().
std::size_t limited(cell position, const std::u32string &text)
{
    return std::clamp<cell>(position, 0, cell(text.size()));
}

struct Range {
    std::size_t start;
    std::size_t length;
};

Range rangeOf(const std::u32string &text, cell from, cell upTo)
{
    const std::size_t start = limited(from, text);
    // The end is raised to the start before subtracting, or a reversed range would wrap to a huge
    // length. In "hello", 1 to 4 gives start 1 and length 3, while 3 to 1 gives length 0.
    return {start, std::max(limited(upTo, text), start) - start};
}

cell compare(AMX &amx, AmxArguments args)
{
    // A count of zero or less compares nothing, so the strings are then equal.
    const std::size_t count = std::max(args[3], 0);
    const int order = comparable(amx, args[0], args[2]).compare(0, count, comparable(amx, args[1], args[2]), 0, count);
    // The standard promises only the sign of the result, while programs get exactly -1, 0 or 1.
    return std::clamp(order, -1, 1);
}

cell find(AMX &amx, AmxArguments args)
{
    const std::u32string text = comparable(amx, args[0], args[2]);
    const std::u32string wanted = comparable(amx, args[1], args[2]);
    if (wanted.empty())
        return -1;
    // The sum is compared, not the difference of the sizes, which would wrap when the wanted text
    // is the longer one.
    for (std::size_t position = limited(args[3], text); position + wanted.size() <= text.size(); ++position) {
        // Two long strings that almost match keep this busy for seconds.
        amx_CheckForStop(amx);
        if (text.compare(position, wanted.size(), wanted) == 0)
            return cell(position);
    }
    return -1;
}

cell copy(AMX &amx, AmxArguments args)
{
    return amx.memory.storeString(args[0], amx.memory.loadString(args[1]), args[2]);
}

template <bool packed>
cell copyAs(AMX &amx, AmxArguments args)
{
    return amx.memory.storeString(args[0], {amx.memory.loadString(args[1]).text, packed}, args[2]);
}

cell append(AMX &amx, AmxArguments args)
{
    const AmxString head = amx.memory.loadString(args[0]);
    const AmxString tail = amx.memory.loadString(args[1]);
    // An empty head tells nothing useful about the layout, so the tail's is taken.
    const bool packed = head.text.empty() ? tail.packed : head.packed;
    return amx.memory.storeString(args[0], {head.text + tail.text, packed}, args[2]);
}

cell middle(AMX &amx, AmxArguments args)
{
    const AmxString source = amx.memory.loadString(args[1]);
    const Range range = rangeOf(source.text, args[2], args[3]);
    return amx.memory.storeString(args[0], {source.text.substr(range.start, range.length), source.packed}, args[4]);
}

cell insert(AMX &amx, AmxArguments args)
{
    AmxString target = amx.memory.loadString(args[0]);
    const cell position = args[2];
    // A position equal to the length is allowed and appends. Others outside the text are refused,
    // not clamped as in strmid.
    if (position < 0 || position > std::ssize(target.text))
        return false;
    target.text.insert(position, amx.memory.loadString(args[1]).text);
    amx.memory.storeString(args[0], target, args[3]);
    return true;
}

cell erase(AMX &amx, AmxArguments args)
{
    AmxString target = amx.memory.loadString(args[0]);
    const Range range = rangeOf(target.text, args[1], args[2]);
    if (range.length == 0)
        return false;
    target.text.erase(range.start, range.length);
    amx.memory.storeString(args[0], target, anySize);
    return true;
}

cell toNumber(AMX &amx, AmxArguments args)
{
    const std::u32string text = amx.memory.loadString(args[0]).text;
    // The terminator ends each of the scans.
    const char32_t *next = text.c_str() + limited(args[1], text);
    while (*next == ' ' || *next == '\t')
        ++next;
    const bool negative = *next == '-';
    if (negative || *next == '+')
        ++next;
    // Unsigned, so that too many digits wrap instead of overflowing: "4294967297" gives 1. It also
    // lets "-2147483648" come out right, whose magnitude does not fit a cell.
    ucell magnitude = 0;
    for (; *next >= '0' && *next <= '9'; ++next)
        magnitude = magnitude * 10 + (*next - '0');
    return cell(negative ? 0 - magnitude : magnitude);
}

cell fromNumber(AMX &amx, AmxArguments args)
{
    // The text has at most eleven characters, as in "-2147483648".
    return amx.memory.storeString(args[0], {amx_Widen(std::to_string(args[1])), args[2] != 0}, anySize);
}

cell format(AMX &amx, AmxArguments args)
{
    // The pattern is argument 3, so the values start at argument 4.
    amx.memory.storeString(args[0], {amx_Format(amx.memory, args, 3), args[2] != 0}, args[1]);
    return 0;
}

cell copyBytes(AMX &amx, AmxArguments args)
{
    const cell offset = args[2];
    const cell count = args[3];
    // Offset and count are in bytes, but the target's size is in cells. With 4 cells, offset 12
    // and count 4 just fit in the 16 bytes. The sum is taken in 64 bits because two large cells
    // would overflow.
    if (offset < 0 || count < 0 || std::int64_t(offset) + count > std::int64_t(args[4]) * cellSize)
        return false;
    amx.memory.copy(cell(ucell(args[0]) + offset), args[1], count);
    return true;
}

// A UU line is a length character, four characters for every three bytes, and a line feed.
constexpr cell longestUuLine = 45;

// Zero is written as a grave accent instead of a space. uuBits() reads both as 0, since they
// differ by 64, which its mask removes.
char32_t uuCharacter(ucell bits)
{
    bits &= 0x3F;
    return bits == 0 ? '`' : ' ' + bits;
}

ucell uuBits(char32_t character)
{
    return (character - ' ') & 0x3F;
}

// Encodes one line of at most 45 bytes; the caller splits longer data. The bytes of "Cat" form the
// groups 16, 54, 5 and 52, which gives "#0V%T" and a line feed, where "#" stands for length 3.
cell uuencode(AMX &amx, AmxArguments args)
{
    const auto bytes = amx.memory.bytes(args[1], std::clamp(args[2], 0, longestUuLine));
    std::u32string line(1, uuCharacter(ucell(bytes.size())));
    for (std::size_t start = 0; start < bytes.size(); start += 3) {
        ucell group = 0;
        // A last group that is not full is padded with zero bytes. Only the length character tells
        // the decoder to drop them.
        for (std::size_t index = start; index < start + 3; ++index)
            group = group << 8 | (index < bytes.size() ? ucell(bytes[index]) : 0);
        for (const int shift : {18, 12, 6, 0})
            line += uuCharacter(group >> shift);
    }
    return amx.memory.storeString(args[0], {line + U'\n', true}, args[3]);
}

cell uudecode(AMX &amx, AmxArguments args)
{
    const std::u32string line = amx.memory.loadString(args[1]).text;
    std::vector<std::byte> bytes;
    // Starts after the length character. A group of fewer than four characters is ignored, and so
    // is the line feed.
    for (std::size_t start = 1; start + 4 <= line.size(); start += 4) {
        ucell group = 0;
        for (const char32_t character : line.substr(start, 4))
            group = group << 6 | uuBits(character);
        for (const int shift : {16, 8, 0})
            bytes.push_back(std::byte(group >> shift));
    }
    const std::int64_t room = std::int64_t(std::max(args[2], 0)) * cellSize;
    // The smallest of the announced length, the decoded bytes and the target's room wins. An empty
    // line is harmless: line[0] is then the terminator, and no bytes were decoded.
    const auto count = std::min<std::int64_t>({uuBits(line[0]), std::ssize(bytes), room});
    std::copy_n(bytes.begin(), count, amx.memory.bytes(args[0], count).begin());
    return cell(count);
}

constexpr AmxNative stringNatives[] = {
    {"strlen", [](AMX &amx, AmxArguments args) { return cell(amx.memory.loadString(args[0]).text.size()); }},
    {"ispacked", [](AMX &amx, AmxArguments args) { return cell(amx.memory.loadString(args[0]).packed); }},
    {"strcmp", compare},
    {"strfind", find},
    {"strcopy", copy},
    {"strpack", copyAs<true>},
    {"strunpack", copyAs<false>},
    {"strcat", append},
    {"strmid", middle},
    {"strins", insert},
    {"strdel", erase},
    {"strval", toNumber},
    {"valstr", fromNumber},
    {"strformat", format},
    {"memcpy", copyBytes},
    {"uuencode", uuencode},
    {"uudecode", uudecode},
};

} // namespace

void amx_StringInit(AMX &amx)
{
    amx_Register(amx, stringNatives);
}
