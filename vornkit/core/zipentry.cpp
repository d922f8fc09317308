/*
 * Finds an entry in a zip archive by name and unpacks it with a bound on its size. selectEntry
 * moves the archive's current position, which extractCurrentEntry and currentEntryName then work
 * on.
 */
#include "zipentry.h"

#include <QFileDevice>

#include <quazip/quazipfile.h>
#include <quazip/unzip.h>

namespace {
constexpr qint64 pieceSize = 64 * 1024;
}

Extraction extractCurrentEntry(QuaZip &archive, QIODevice &target, qint64 limit)
{
    QuaZipFile entry(&archive);
    // The checksum is compared only once the stated size has been read, which a negative one never is.
    if (!entry.open(QIODevice::ReadOnly) || entry.usize() < 0 || entry.usize() > limit)
        return Extraction::Unreadable;

    // Works through the stated size in pieces: 150000 bytes go as 65536, 65536 and 18928. An empty
    // read before the end means damaged or missing data. An entry of size 0 skips the loop but is
    // still checked below.
    for (qint64 missing = entry.usize(); missing > 0;) {
        const QByteArray piece = entry.read(qMin(pieceSize, missing));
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

    // A file buffers its writes, so a full disk may show up only on flushing.
    auto *file = qobject_cast<QFileDevice *>(&target);
    return file && !file->flush() ? Extraction::Unwritable : Extraction::Done;
}

std::optional<QString> currentEntryName(QuaZip &archive)
{
    unz_file_info64 info = {};
    // The length is checked before the name is fetched.
    if (unzGetCurrentFileInfo64(archive.getUnzFile(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || info.size_filename > QuaZip::MAX_FILE_NAME_LENGTH)
        return std::nullopt;
    QString name = archive.getCurrentFileName();
    if (archive.getZipError() != UNZ_OK)
        return std::nullopt;
    return name;
}

bool selectEntry(QuaZip &archive, const QString &name)
{
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        // An entry without a readable name compares as an empty optional, which equals no name,
        // and is passed over.
        if (currentEntryName(archive) == name)
            return true;
    }
    return false;
}
