/*
 * Moves strings between a program's cells and C++ strings, through the checked accessors of
 * AmxMemory. loadString() detects the form from the first cell and storeString() writes the form
 * it is given, so a loaded string can go back in the same form.
 */
#include "amxmemory.h"

#include <algorithm>

namespace {

constexpr ucell largestUnpackedCharacter = 0x00FFFFFF;

/// The first of a cell's four characters lies in its highest byte.
int packedShift(std::size_t index)
{
    return 8 * int(cellSize - 1 - index % cellSize);
}

} // namespace

std::string amx_Narrow(std::u32string_view text)
{
    return {text.begin(), text.end()};
}

std::u32string amx_Widen(std::string_view text)
{
    std::u32string wide;
    // Unsigned, so that byte 0xE9 becomes 233 and is not sign-extended.
    for (const unsigned char character : text)
        wide += character;
    return wide;
}

std::u32string AmxMemory::loadCells(cell address, cell count) const
{
    // This comes before the allocation, so a negative or far too large count raises the error
    // first.
    const auto source = bytes(address, std::int64_t(count) * cellSize);
    std::u32string cells(count, 0);
    std::memcpy(cells.data(), source.data(), source.size());
    return cells;
}

AmxString AmxMemory::loadString(cell address) const
{
    // A packed string has its first character in the highest byte: "Hi" is 0x48690000, whereas an
    // unpacked H is 0x48. An empty string counts as unpacked.
    AmxString string{{}, ucell(load(address)) > largestUnpackedCharacter};
    for (cell index = 0;; ++index) {
        const char32_t character = string.packed
                                       ? std::uint8_t(load(address + index / cellSize * cellSize) >> packedShift(index))
                                       : ucell(load(address + index * cellSize));
        if (character == 0)
            return string;
        string.text += character;
    }
}

cell AmxMemory::storeString(cell address, const AmxString &string, cell cells) const
{
    if (cells <= 0)
        return 0;
    const std::size_t perCell = string.packed ? cellSize : 1;
    // Two packed cells hold 2 * 4 - 1 = 7 characters and the terminator.
    const std::size_t length = std::min(string.text.size(), cells * perCell - 1);

    // The zeros that no character overwrites form the terminator.
    std::u32string encoded(length / perCell + 1, 0);
    for (std::size_t index = 0; index < length; ++index) {
        const char32_t character = string.text[index];
        encoded[index / perCell] |= string.packed ? (character & 0xFF) << packedShift(index) : character;
    }
    const auto source = std::as_bytes(std::span(encoded));
    std::ranges::copy(source, bytes(address, std::ssize(source)).begin());
    return cell(length);
}
