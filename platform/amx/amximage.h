#pragma once

#include "types.h"

#include <optional>
#include <span>

/// A compiled program (file version 11, 32-bit cells) where it lies in a buffer, with its heap and stack behind it.
class AmxImage
{
public:
    enum class Table { Publics, Natives };

    struct Record {
        /// The code address of a public function.
        cell value = 0;
        std::string_view name;
    };

    /// The buffer starts with the file's first `length` bytes. When the file is sound, the heap and stack are
    /// cleared; otherwise this image stays as it was.
    AmxError load(std::span<std::byte> buffer, std::size_t length);

    std::span<const std::byte> code() const;
    /// Where the code starts in the file.
    cell codeOffset() const { return cell(m_header.code); }
    /// Globals, heap and stack.
    std::span<std::byte> data() const;
    /// The data address at which the globals end.
    cell heapStart() const;
    std::optional<cell> mainAddress() const;

    int recordCount(Table table) const;
    Record record(Table table, int index) const;

private:
    /// The start of the file. Offsets count from there.
    struct Header {
        ucell size;
        std::uint16_t magic;
        std::uint8_t fileVersion;
        std::uint8_t machineVersion;
        std::uint16_t flags;
        std::uint16_t recordSize;
        ucell code;
        ucell data;
        ucell heap;
        ucell stackTop;
        cell main = -1;
        ucell publics;
        ucell natives;
        ucell libraries;
        ucell publicVariables;
        ucell tags;
        ucell names;
        ucell overlays;
    };

    AmxError checkKind() const;
    bool hasSoundLayout() const;
    bool hasSoundNames() const;
    bool hasSoundEntryPoints() const;
    ucell wordAt(ucell offset) const;
    std::optional<std::string_view> nameAt(ucell offset) const;

    std::span<std::byte> m_buffer;
    Header m_header{};
};
