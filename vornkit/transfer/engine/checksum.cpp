/*
 * Computes the checksum over bytes in memory or over the start of a file, read in pieces that each
 * continue from the last result.
 */
#include "checksum.h"

#include <QIODevice>

#include <zlib.h>

quint32 jamCrc(const QByteArray &bytes, quint32 before)
{
    return jamCrc(bytes.constData(), bytes.size(), before);
}

quint32 jamCrc(const char *bytes, qint64 size, quint32 before)
{
    // zlib inverts the value on entry and on exit; the two complements cancel that.
    return ~quint32(crc32_z(~before, reinterpret_cast<const Bytef *>(bytes), size_t(size)));
}

std::optional<quint32> jamCrcOfFile(QIODevice &file, qint64 length)
{
    constexpr qint64 pieceSize = 64 * 1024;
    if (!file.seek(0))
        return {};
    quint32 crc = emptyCrc;
    while (length > 0) {
        const QByteArray piece = file.read(qMin(length, pieceSize));
        if (piece.isEmpty())
            return {};
        crc = jamCrc(piece, crc);
        length -= piece.size();
    }
    return crc;
}
