#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

/// The CRC of no bytes.
inline constexpr quint32 emptyCrc = 0xFFFFFFFF;

/// The radars' checksum of messages, files and firmware: CRC-32 without the final inversion (CRC-32/JAMCRC).
/// Continues from the CRC of the bytes before, when given.
quint32 jamCrc(const QByteArray &bytes, quint32 before = emptyCrc);
quint32 jamCrc(const char *bytes, qint64 size, quint32 before = emptyCrc);

/// The CRC of a file's first bytes. Empty when that many cannot be read.
std::optional<quint32> jamCrcOfFile(QIODevice &file, qint64 length);
