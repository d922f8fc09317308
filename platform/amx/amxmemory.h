#pragma once

#include "types.h"

#include <cstring>
#include <span>
#include <string>

/// A string of a program, and the form in which it is stored: four characters to a cell, or one.
struct AmxString {
    std::u32string text;
    bool packed = false;
};

/// The low byte of each character.
std::string amx_Narrow(std::u32string_view text);
std::u32string amx_Widen(std::string_view text);

/// A view of a program's data, heap and stack. Every access is checked, and one that does not lie wholly inside
/// raises AmxError::MemoryAccess. Addresses count bytes and need no alignment.
class AmxMemory
{
public:
    AmxMemory() = default;
    explicit AmxMemory(std::span<std::byte> block)
        : m_block(block)
    {}

    cell size() const { return cell(m_block.size()); }

    bool contains(cell address, std::int64_t length) const
    {
        // A negative address turns into one far beyond the end.
        return length >= 0 && ucell(address) + std::uint64_t(length) <= m_block.size();
    }

    std::span<std::byte> bytes(cell address, std::int64_t length) const
    {
        if (!contains(address, length))
            amx_Raise(AmxError::MemoryAccess);
        return {m_block.data() + ucell(address), std::size_t(length)};
    }

    cell load(cell address) const
    {
        cell value;
        std::memcpy(&value, bytes(address, cellSize).data(), cellSize);
        return value;
    }

    void store(cell address, cell value) const { std::memcpy(bytes(address, cellSize).data(), &value, cellSize); }

    /// The two ranges may overlap.
    void copy(cell target, cell source, cell length) const
    {
        const auto from = bytes(source, length);
        std::memmove(bytes(target, length).data(), from.data(), from.size());
    }

    /// One character for each of that many cells, zeros included.
    std::u32string loadCells(cell address, cell count) const;
    AmxString loadString(cell address) const;
    /// Cuts the text so that it fits into that many cells with its terminator. Returns the length stored.
    cell storeString(cell address, const AmxString &string, cell cells) const;

private:
    std::span<std::byte> m_block;
};
