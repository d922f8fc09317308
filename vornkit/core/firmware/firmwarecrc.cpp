#include "firmwarecrc.h"

#include "vornkit/transfer/engine/checksum.h"

#include <QFile>

std::optional<QString> firmwareCrc(const QString &imagePath)
{
    QFile image(imagePath);
    const auto crc = image.open(QIODevice::ReadOnly) ? jamCrcOfFile(image, image.size()) : std::nullopt;
    if (!crc)
        return {};
    return QString("%1").arg(*crc, 8, 16, QChar('0'));
}
