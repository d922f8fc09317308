#pragma once

#include <QByteArray>

#include <array>
#include <optional>

/// The messages of the Parcelo file-transfer protocol, each with its fields. Numbers 5 and 8 are reserved.
enum class ParceloMessageType : quint32 {
    FileHeader = 0,   ///< file size, first block number, proposed block size; the payload is the name
    ResumeFrom = 1,   ///< offset
    ReceiveReady = 2, ///< block size, window
    ResumeAccepted = 3,
    CrcCheckRequest = 4, ///< CRC and length of the receiver's copy
    DataBlock = 6,       ///< block number, window slot; the payload is the data
    BlockAck = 7,        ///< block number, window slot
    SkipFile = 9,
    SkipFileAck = 10,
    EndOfTransfer = 11,
    EndOfTransferAck = 12,
};

/// What every message begins with. All words on the wire are little-endian.
struct ParceloMessageHeader {
    static constexpr int size = 12;

    quint32 type = 0;
    /// Of the whole message, with this field set to 0.
    quint32 crc = 0;
    /// Of the whole message, header included.
    quint32 length = 0;
};

struct ParceloMessage {
    ParceloMessageType type;
    std::array<quint32, 3> fields = {};
    QByteArray payload = {};

    bool operator==(const ParceloMessage &) const = default;
};

namespace Parcelo {

inline constexpr int maxMessageLength = 2074;
inline constexpr int maxNameLength = 2049;
inline constexpr quint32 maxBlockSize = 1024;
inline constexpr quint32 maxWindow = 32;

/// The peer's block size or window within our limit, for which 0 also stands.
constexpr quint32 limited(quint32 proposed, quint32 limit)
{
    return proposed == 0 || proposed > limit ? limit : proposed;
}

/// The bytes must hold a whole header.
ParceloMessageHeader readHeader(const char *bytes);

QByteArray encode(const ParceloMessage &message);
/// Empty for a damaged or malformed message, and for one of an unknown type.
std::optional<ParceloMessage> decode(const QByteArray &bytes);
std::optional<ParceloMessage> decode(const char *bytes, int size);

/// The fields of a DataBlock before its data.
inline constexpr int dataBlockHeadSize = ParceloMessageHeader::size + 8;
/// What a DataBlock's data follows on the wire. Its CRC covers the data where it lies, which is never copied.
std::array<char, dataBlockHeadSize> encodeDataBlockHead(quint32 number, quint32 slot, const char *data, int size);

} // namespace Parcelo
