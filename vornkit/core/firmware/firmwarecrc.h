#pragma once

#include <QString>

#include <optional>

/// The CRC-32/JAMCRC of an image in the eight hexadecimal digits that the radar's boot loader compares with its own.
/// Empty when the file cannot be read.
std::optional<QString> firmwareCrc(const QString &imagePath);
