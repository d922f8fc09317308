#include "parceloframing.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace Parcelo {

namespace {
constexpr char startByte = 0x01;
constexpr char escapeByte = 0x02;
constexpr int longestRawRun = 4;

using Lanes = quint8 __attribute__((vector_size(16)));
constexpr int laneCount = sizeof(Lanes);

bool isSpecial(char byte)
{
    return quint8(byte - startByte) <= quint8(cancelByte - startByte);
}

/// Where the lanes hold the first start, escape or cancel byte; laneCount when they hold none.
int firstSpecial(const Lanes &lanes)
{
    const auto special = (lanes >= quint8(startByte)) & (lanes <= quint8(cancelByte));
    const auto *marks = reinterpret_cast<const char *>(&special);
    if (const quint64 low = qFromLittleEndian<quint64>(marks))
        return std::countr_zero(low) / 8;
    if (const quint64 high = qFromLittleEndian<quint64>(marks + 8))
        return 8 + std::countr_zero(high) / 8;
    return laneCount;
}

/// Copies the plain bytes from the start on to the output, and gives the first byte that is a start, an escape or a
/// cancel byte, or the end. Data is mostly plain, so sixteen bytes are looked at, and stored, together: the output must
/// have room for as many bytes as remain.
const char *copyPlain(const char *start, const char *end, char *&out)
{
    for (; end - start >= laneCount; start += laneCount, out += laneCount) {
        Lanes lanes;
        std::memcpy(&lanes, start, laneCount);
        std::memcpy(out, &lanes, laneCount);
        if (const int special = firstSpecial(lanes); special < laneCount) {
            out += special;
            return start + special;
        }
    }
    const char *const special = std::find_if(start, end, isSpecial);
    out = std::copy(start, special, out);
    return special;
}

} // namespace

QByteArray frame(const QByteArray &message)
{
    QByteArray bytes;
    appendFrame(bytes, message);
    return bytes;
}

void appendFrame(QByteArray &bytes, const QByteArray &message)
{
    appendFrame(bytes, message.constData(), message.size(), nullptr, 0);
}

void appendFrame(QByteArray &bytes, const char *head, int headSize, const char *tail, int tailSize)
{
    const int start = bytes.size();
    bytes.resize(start + 1 + 2 * (headSize + tailSize));
    char *out = bytes.data() + start;
    *out++ = startByte;
    // The run of raw cancel bytes goes on from the head into the tail.
    int run = 0;
    for (const auto &[first, last] : {std::pair(head, head + headSize), std::pair(tail, tail + tailSize)}) {
        for (const char *next = first; next != last;) {
            // Neither a start, an escape nor a cancel byte: most of the data, which is stored sixteen bytes at a time
            // as it is looked at. There is room for twice the bytes that remain.
            if (last - next >= laneCount) {
                Lanes lanes;
                std::memcpy(&lanes, next, laneCount);
                std::memcpy(out, &lanes, laneCount);
                const int plain = firstSpecial(lanes);
                next += plain;
                out += plain;
                if (plain > 0)
                    run = 0;
                if (plain == laneCount)
                    continue;
            } else if (!isSpecial(*next)) {
                *out++ = *next++;
                run = 0;
                continue;
            }
            const char byte = *next++;
            run = byte == cancelByte ? run + 1 : 0;
            if (byte == startByte || byte == escapeByte || run > longestRawRun) {
                *out++ = escapeByte;
                run = 0;
            }
            *out++ = byte;
        }
    }
    bytes.truncate(int(out - bytes.constData()));
}

bool FrameCollector::collect(char byte)
{
    if (m_escaped) {
        m_escaped = false;
    } else if (byte == escapeByte) {
        m_escaped = true;
        return false;
    } else if (byte == startByte) {
        m_size = 0;
        return false;
    }

    m_bytes[m_size++] = byte;
    return settle();
}

FrameCollector::Collected FrameCollector::collect(const char *bytes, int size, int *taken)
{
    // Neither a start, an escape nor a cancel byte.
    const auto isPlain = [](char byte) { return quint8(byte - startByte) > quint8(cancelByte - startByte); };
    const char *next = bytes;
    const char *const end = bytes + size;
    while (next < end) {
        if (!m_escaped && isPlain(*next)) {
            const char *const limit = next + qMin(int(end - next), qMax(1, nextCheckpoint() - m_size));
            // The collection has room up to the limit.
            char *stored = m_bytes.data() + m_size;
            next = copyPlain(next, limit, stored);
            m_size = int(stored - m_bytes.data());
            m_cancelRun = 0;
            if (next != limit || !settle())
                continue;
            *taken = int(next - bytes);
            return Collected::Message;
        }

        const char byte = *next++;
        m_cancelRun = byte == cancelByte ? m_cancelRun + 1 : 0;
        if (m_cancelRun == cancelRunLength) {
            m_size = 0;
            m_escaped = false;
            *taken = int(next - bytes);
            return Collected::CancelRun;
        }
        if (collect(byte)) {
            *taken = int(next - bytes);
            return Collected::Message;
        }
    }
    *taken = size;
    return Collected::Nothing;
}

bool FrameCollector::settle()
{
    if (m_size == ParceloMessageHeader::size)
        m_announcedLength = readHeader(m_bytes.data()).length;
    if (m_size >= ParceloMessageHeader::size && quint32(m_size) >= m_announcedLength)
        return true;
    if (m_size == maxMessageLength)
        m_size = 0;
    return false;
}

int FrameCollector::nextCheckpoint() const
{
    if (m_size < ParceloMessageHeader::size)
        return ParceloMessageHeader::size;
    return int(qMin<quint32>(m_announcedLength, maxMessageLength));
}

QByteArray FrameCollector::takeMessage()
{
    const auto bytes = takeMessageInPlace();
    return {bytes.data(), int(bytes.size())};
}

std::span<const char> FrameCollector::takeMessageInPlace()
{
    return {m_bytes.data(), size_t(std::exchange(m_size, 0))};
}

} // namespace Parcelo
