#pragma once

#include <QString>

#include <optional>

class QIODevice;
class QuaZip;

enum class Extraction { Done, Unreadable, Unwritable };

/// The most that one entry of a package or bundle may unpack to. A few megabytes of archive can claim gigabytes, and
/// what is unpacked goes to memory or to the disk whole.
inline constexpr qint64 entrySizeLimit = 64 * 1024 * 1024;

/// Copies the archive's current entry into an open device. Only after Done does that hold exactly what was packed:
/// an entry that is cut short, fails its checksum or would unpack to more than the limit is Unreadable, and then the
/// device may hold part of it.
Extraction extractCurrentEntry(QuaZip &archive, QIODevice &target, qint64 limit = entrySizeLimit);

/// The name of the archive's current entry. Empty when the archive cannot give it whole, as for a name longer than
/// the archive library reads: then the rest of the name it gives is not from the archive.
std::optional<QString> currentEntryName(QuaZip &archive);

/// Makes the entry of exactly that name current. False when there is none.
bool selectEntry(QuaZip &archive, const QString &name);
