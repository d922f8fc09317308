#pragma once

// The other side of a file transfer, written from the protocol's description alone: it builds, frames and reads
// messages with its own code, so that a fuzz target checks the engine against it and not against itself.

#include <QByteArray>
#include <QList>

#include <zlib.h>

#include <optional>

namespace Peer {

enum Type : quint32 {
    FileHeader = 0,
    ResumeFrom = 1,
    ReceiveReady = 2,
    ResumeAccepted = 3,
    CrcCheckRequest = 4,
    DataBlock = 6,
    BlockAck = 7,
    SkipFile = 9,
    SkipFileAck = 10,
    EndOfTransfer = 11,
    EndOfTransferAck = 12,
};

constexpr int headerSize = 12;
constexpr int longestMessage = 2074;

/// Register preset to all ones, no final inversion: zlib's CRC-32 inverted.
inline quint32 crc(const QByteArray &bytes)
{
    return ~quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

inline quint32 word(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes[offset + i]);
    return value;
}

inline void putWord(QByteArray &bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

inline QByteArray message(quint32 type, const QList<quint32> &fields = {}, const QByteArray &payload = {})
{
    QByteArray bytes(headerSize + 4 * fields.size(), '\0');
    putWord(bytes, 0, type);
    for (int i = 0; i < fields.size(); ++i)
        putWord(bytes, headerSize + 4 * i, fields[i]);
    bytes += payload;
    putWord(bytes, 8, quint32(bytes.size()));
    putWord(bytes, 4, crc(bytes));
    return bytes;
}

/// A start byte, then the bytes with 1 and 2 escaped, and the fifth 3 of a raw run too.
inline QByteArray frame(const QByteArray &message)
{
    QByteArray framed(1, '\x01');
    int threes = 0;
    for (const char byte : message) {
        const bool escape = byte == 1 || byte == 2 || (byte == 3 && threes == 4);
        if (escape)
            framed += '\x02';
        framed += byte;
        threes = byte == 3 && !escape ? threes + 1 : 0;
    }
    return framed;
}

/// Gathers messages from what the engine writes, and checks each.
class Reader
{
public:
    /// A whole message whose CRC holds; anything else that completes is a fault of the engine, which sends no damage.
    std::optional<QByteArray> take(char byte)
    {
        if (byte == 1 && !m_escaped) {
            m_bytes.clear();
            m_inFrame = true;
            return std::nullopt;
        }
        // Such as a cancel sequence.
        if (!m_inFrame)
            return std::nullopt;
        if (byte == 2 && !m_escaped) {
            m_escaped = true;
            return std::nullopt;
        }
        m_escaped = false;
        m_bytes += byte;
        if (m_bytes.size() < headerSize || quint32(m_bytes.size()) < word(m_bytes, 8)) {
            damaged |= m_bytes.size() >= longestMessage;
            return std::nullopt;
        }
        m_inFrame = false;
        QByteArray whole = std::exchange(m_bytes, {});
        const quint32 sent = word(whole, 4);
        putWord(whole, 4, 0);
        damaged |= crc(whole) != sent || whole.size() > longestMessage;
        putWord(whole, 4, sent);
        return whole;
    }

    bool damaged = false;

private:
    QByteArray m_bytes;
    bool m_inFrame = false;
    bool m_escaped = false;
};

} // namespace Peer
