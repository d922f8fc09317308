#include "zipentry.h"

#include <QFileDevice>

#include <quazip/quazipfile.h>

namespace {
constexpr qint64 pieceSize = 64 * 1024;
}

Extraction extractCurrentEntry(QuaZip &archive, QIODevice &target)
{
    QuaZipFile entry(&archive);
    // The checksum is compared only once the stated size has been read, which a negative one never is.
    if (!entry.open(QIODevice::ReadOnly) || entry.usize() < 0)
        return Extraction::Unreadable;

    for (qint64 missing = entry.usize(); missing > 0;) {
        const QByteArray piece = entry.read(pieceSize);
        if (piece.isEmpty())
            return Extraction::Unreadable;
        if (target.write(piece) != piece.size())
            return Extraction::Unwritable;
        missing -= piece.size();
    }

    // The checksum is compared on closing.
    entry.close();
    if (entry.getZipError() != UNZ_OK)
        return Extraction::Unreadable;

    auto *file = qobject_cast<QFileDevice *>(&target);
    return file && !file->flush() ? Extraction::Unwritable : Extraction::Done;
}
