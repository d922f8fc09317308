#include "parceloframing.h"

#include <utility>

namespace Parcelo {

namespace {
constexpr char startByte = 0x01;
constexpr char escapeByte = 0x02;
constexpr int longestRawRun = 4;
} // namespace

QByteArray frame(const QByteArray &message)
{
    QByteArray bytes(1 + 2 * message.size(), Qt::Uninitialized);
    char *end = bytes.data();
    *end++ = startByte;
    int run = 0;
    for (const char byte : message) {
        run = byte == cancelByte ? run + 1 : 0;
        if (byte == startByte || byte == escapeByte || run > longestRawRun) {
            *end++ = escapeByte;
            run = 0;
        }
        *end++ = byte;
    }
    bytes.truncate(int(end - bytes.constData()));
    return bytes;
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
    if (m_size == ParceloMessageHeader::size)
        m_announcedLength = readHeader(m_bytes.data()).length;
    if (m_size >= ParceloMessageHeader::size && quint32(m_size) >= m_announcedLength)
        return true;
    if (m_size == maxMessageLength)
        m_size = 0;
    return false;
}

QByteArray FrameCollector::takeMessage()
{
    return {m_bytes.data(), std::exchange(m_size, 0)};
}

} // namespace Parcelo
