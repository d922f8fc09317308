#include "parcelomessage.h"

#include "checksum.h"

#include <QtEndian>

#include <map>

namespace {

using Type = ParceloMessageType;

constexpr int wordSize = 4;
constexpr int crcOffset = 4;
constexpr int lengthOffset = 8;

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
    if (message.type == Type::FileHeader)
        bytes.append('\0');

    setWordAt(bytes, 0, quint32(message.type));
    setWordAt(bytes, lengthOffset, bytes.size());
    for (int i = 0; i < fieldCount; ++i)
        setWordAt(bytes, fieldOffset(i), message.fields[i]);
    setWordAt(bytes, crcOffset, jamCrc(bytes));
    return bytes;
}

std::optional<ParceloMessage> Parcelo::decode(QByteArray bytes)
{
    if (bytes.size() < ParceloMessageHeader::size)
        return {};
    const ParceloMessageHeader header = readHeader(bytes.constData());
    setWordAt(bytes, crcOffset, 0);
    if (header.length != quint32(bytes.size()) || header.crc != jamCrc(bytes))
        return {};

    const auto known = fieldCounts.find(Type(header.type));
    if (known == fieldCounts.end())
        return {};
    const auto [type, fieldCount] = *known;
    if (bytes.size() < fieldOffset(fieldCount))
        return {};

    ParceloMessage message{type, {}, bytes.mid(fieldOffset(fieldCount))};
    for (int i = 0; i < fieldCount; ++i)
        message.fields[i] = wordAt(bytes.constData(), fieldOffset(i));
    if (type == Type::FileHeader) {
        const int terminator = message.payload.indexOf('\0');
        if (terminator < 0)
            return {};
        message.payload.truncate(terminator);
    }
    return message;
}
