/*
 * Takes a compiled program out of a buffer and refuses one whose tables, sections, names or entry
 * points do not fit together. load() works on a local image and runs its checks in a fixed order,
 * since the later ones rely on the earlier: records are not read until the layout is known to
 * ascend and to end inside the buffer. The accessors compute their results from the copied header
 * and do not repeat the checks, so they need an image that load() has accepted.
 */
#include "amximage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr ucell headerSize = 60;
constexpr std::uint16_t magic = 0xF1E0;
constexpr std::uint8_t version = 11;
constexpr std::uint16_t overlayFlag = 0x01;
constexpr std::uint16_t encryptedFlag = 0x10;
/// A record is a value and the offset of a name.
constexpr ucell recordSize = 2 * cellSize;

} // namespace

AmxError AmxImage::load(std::span<std::byte> buffer, std::size_t length)
{
    // The header is copied as raw bytes, so padding in the struct would shift the fields behind
    // it.
    static_assert(sizeof(Header) == headerSize);
    length = std::min(length, buffer.size());
    if (length < headerSize)
        return AmxError::Format;

    AmxImage image;
    image.m_buffer = buffer;
    std::memcpy(&image.m_header, buffer.data(), headerSize);
    if (const AmxError error = image.checkKind(); error != AmxError::None)
        return error;
    if (!image.hasSoundLayout())
        return AmxError::Format;
    if (image.m_header.stackTop > buffer.size())
        return AmxError::OutOfMemory;
    // The names and entry points come last, as their checks read records from the buffer. By then
    // names <= code <= heap = size <= length holds, which keeps those reads within the loaded
    // file.
    if (length < image.m_header.size || !image.hasSoundNames() || !image.hasSoundEntryPoints())
        return AmxError::Format;

    *this = image;
    // data() already belongs to the new image here. The globals in front of the heap keep their
    // values from the file.
    std::ranges::fill(data().subspan(heapStart()), std::byte{});
    return AmxError::None;
}

std::span<const std::byte> AmxImage::code() const
{
    return m_buffer.subspan(m_header.code, m_header.data - m_header.code);
}

std::span<std::byte> AmxImage::data() const
{
    return m_buffer.subspan(m_header.data, m_header.stackTop - m_header.data);
}

cell AmxImage::heapStart() const
{
    return cell(m_header.heap - m_header.data);
}

std::optional<cell> AmxImage::mainAddress() const
{
    return m_header.main == -1 ? std::nullopt : std::optional(m_header.main);
}

int AmxImage::recordCount(Table table) const
{
    const Header &h = m_header;
    // With publics at 60 and natives at 76 there are (76 - 60) / 8 = 2 public functions.
    return int((table == Table::Publics ? h.natives - h.publics : h.libraries - h.natives) / recordSize);
}

AmxImage::Record AmxImage::record(Table table, int index) const
{
    const ucell offset = (table == Table::Publics ? m_header.publics : m_header.natives) + index * recordSize;
    // The name is dereferenced without a test, because hasSoundNames() has tested it for every
    // index below recordCount().
    return {cell(wordAt(offset)), *nameAt(wordAt(offset + cellSize))};
}

AmxError AmxImage::checkKind() const
{
    if (m_header.magic != magic)
        return AmxError::Format;
    if (m_header.fileVersion != version || m_header.machineVersion > version)
        return AmxError::Version;
    if (m_header.flags & overlayFlag)
        return AmxError::Overlay;
    return m_header.flags & encryptedFlag ? AmxError::Format : AmxError::None;
}

bool AmxImage::hasSoundLayout() const
{
    const Header &h = m_header;
    const std::array tables{h.publics, h.natives, h.libraries, h.publicVariables, h.tags, h.overlays, h.names};
    const std::array sections{h.code, h.data, h.heap, h.stackTop};
    const auto ascendBy = [](std::span<const ucell> offsets, ucell unit) {
        // The order is tested first, as the unsigned difference below could otherwise wrap round.
        return std::ranges::is_sorted(offsets)
               && std::ranges::all_of(offsets, [&](ucell offset) { return (offset - offsets.front()) % unit == 0; });
    };
    // The code must hold at least one cell, hence the strict comparison. The file ends where the
    // heap begins, since heap and stack are not stored in it.
    return h.recordSize == recordSize && h.publics >= headerSize && ascendBy(tables, recordSize) && h.names <= h.code
           && ascendBy(sections, cellSize) && h.code < h.data && h.size == h.heap;
}

bool AmxImage::hasSoundNames() const
{
    for (ucell offset = m_header.publics; offset < m_header.overlays; offset += recordSize) {
        if (!nameAt(wordAt(offset + cellSize)))
            return false;
    }
    return true;
}

bool AmxImage::hasSoundEntryPoints() const
{
    // A negative address turns into a huge unsigned one and fails the first test.
    const auto isInstruction = [this](ucell address) { return address < code().size() && address % cellSize == 0; };
    for (int index = 0; index < recordCount(Table::Publics); ++index) {
        if (!isInstruction(record(Table::Publics, index).value))
            return false;
    }
    return !mainAddress() || isInstruction(m_header.main);
}

ucell AmxImage::wordAt(ucell offset) const
{
    ucell word;
    std::memcpy(&word, &m_buffer[offset], sizeof word);
    return word;
}

/// Empty unless the name starts and ends inside the table of names.
std::optional<std::string_view> AmxImage::nameAt(ucell offset) const
{
    if (offset < m_header.names || offset >= m_header.code)
        return std::nullopt;
    const std::string_view rest(reinterpret_cast<const char *>(&m_buffer[offset]), m_header.code - offset);
    const std::size_t end = rest.find('\0');
    return end == rest.npos ? std::nullopt : std::optional(rest.substr(0, end));
}
