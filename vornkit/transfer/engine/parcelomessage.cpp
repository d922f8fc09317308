/*
 * Turns Parcelo messages into their wire bytes and back. One table gives each type its number of
 * 32-bit fields, and so the place where its payload begins. The CRC covers the whole message with
 * its own field taken as 0, so writers store it last and the reader feeds zeros in its place. A
 * DataBlock also has a shortcut that makes only its head and leaves the data where it lies.
 */
#include "parcelomessage.h"

#include "checksum.h"

#include <QtEndian>

#include <cstring>
#include <map>

namespace {

using Type = ParceloMessageType;

constexpr int wordSize = 4;
constexpr int crcOffset = 4;
constexpr int lengthOffset = 8;

// A type has to be listed here to travel: for an absent one encode() throws from at(), and
// decode() answers empty.
const std::map<Type, int> fieldCounts = {
    {Type::FileHeader, 3},      {Type::ResumeFrom, 1},    {Type::ReceiveReady, 2},     {Type::ResumeAccepted, 0},
    {Type::CrcCheckRequest, 2}, {Type::DataBlock, 2},     {Type::BlockAck, 2},         {Type::SkipFile, 0},
    {Type::SkipFileAck, 0},     {Type::EndOfTransfer, 0}, {Type::EndOfTransferAck, 0},
};

constexpr int fieldOffset(int index)
{
    return ParceloMessageHeader::size + index * wordSize;
}

quint32 wordAt(const char *bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes + offset);
}

void setWordAt(QByteArray &bytes, int offset, quint32 word)
{
    qToLittleEndian(word, bytes.data() + offset);
}

} // namespace

ParceloMessageHeader Parcelo::readHeader(const char *bytes)
{
    return {wordAt(bytes, 0), wordAt(bytes, crcOffset), wordAt(bytes, lengthOffset)};
}

QByteArray Parcelo::encode(const ParceloMessage &message)
{
    const int fieldCount = fieldCounts.at(message.type);
    QByteArray bytes = QByteArray(fieldOffset(fieldCount), '\0') + message.payload;
    // The name travels with a closing zero, so the longest FileHeader takes 12 + 3 * 4 + 2049 + 1
    // = 2074 bytes, which is maxMessageLength.
    if (message.type == Type::FileHeader)
        bytes.append('\0');

    setWordAt(bytes, 0, quint32(message.type));
    setWordAt(bytes, lengthOffset, bytes.size());
    for (int i = 0; i < fieldCount; ++i)
        setWordAt(bytes, fieldOffset(i), message.fields[i]);
    setWordAt(bytes, crcOffset, jamCrc(bytes));
    return bytes;
}

std::optional<ParceloMessage> Parcelo::decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

std::optional<ParceloMessage> Parcelo::decode(const char *bytes, int size)
{
    if (size < ParceloMessageHeader::size)
        return {};
    const ParceloMessageHeader header = readHeader(bytes);
    // Taken with the CRC field as 0, where the bytes lie.
    constexpr char noCrc[wordSize] = {};
    quint32 crc = jamCrc(bytes, crcOffset);
    crc = jamCrc(noCrc, wordSize, crc);
    crc = jamCrc(bytes + lengthOffset, size - lengthOffset, crc);
    if (header.length != quint32(size) || header.crc != crc)
        return {};

    const auto known = fieldCounts.find(Type(header.type));
    if (known == fieldCounts.end())
        return {};
    const auto [type, fieldCount] = *known;
    const int payloadOffset = fieldOffset(fieldCount);
    // Too short for its fields is malformed. Bytes beyond the fields are no error, whatever the
    // type: they become the payload.
    if (size < payloadOffset)
        return {};

    int payloadSize = size - payloadOffset;
    if (type == Type::FileHeader) {
        // The name ends at its first zero, and what follows that is dropped. For "a.txt" the
        // message has 30 bytes: the payload starts at 24, 6 bytes remain, and 5 are kept.
        const auto *const terminator = static_cast<const char *>(std::memchr(bytes + payloadOffset, 0, payloadSize));
        if (!terminator)
            return {};
        payloadSize = int(terminator - (bytes + payloadOffset));
    }
    ParceloMessage message{type, {}, QByteArray(bytes + payloadOffset, payloadSize)};
    for (int i = 0; i < fieldCount; ++i)
        message.fields[i] = wordAt(bytes, fieldOffset(i));
    return message;
}

std::array<char, Parcelo::dataBlockHeadSize> Parcelo::encodeDataBlockHead(quint32 number, quint32 slot,
                                                                          const char *data, int size)
{
    static_assert(dataBlockHeadSize == fieldOffset(2));
    std::array<char, dataBlockHeadSize> head = {};
    qToLittleEndian(quint32(Type::DataBlock), head.data());
    qToLittleEndian(quint32(dataBlockHeadSize + size), head.data() + lengthOffset);
    qToLittleEndian(number, head.data() + fieldOffset(0));
    qToLittleEndian(slot, head.data() + fieldOffset(1));
    // The CRC runs on from the head into the data, which gives the same value as encode() for the
    // whole message. With 1024 bytes of data the length word is 1044.
    qToLittleEndian(jamCrc(data, size, jamCrc(head.data(), dataBlockHeadSize)), head.data() + crcOffset);
    return head;
}
