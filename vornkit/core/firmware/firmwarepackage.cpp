#include "firmwarepackage.h"

#include "vornkit/core/filenames.h"
#include "vornkit/core/zipentry.h"
#include "vornkit/logging.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>

#include <quazip/quazip.h>

namespace FirmwarePackage {
namespace {

/// Far more than any manifest needs; the manifest is read whole into memory and parsed.
constexpr qint64 manifestSizeLimit = 1024 * 1024;

struct Image {
    QString entryName;
    /// The name under which the radar receives it.
    QString fileName;
};

QList<QDomElement> childrenNamed(const QDomElement &parent, const QString &tag)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName().compare(tag, Qt::CaseInsensitive) == 0)
            children.append(child);
    }
    return children;
}

QHash<QString, Image> imagesByPlatform(const QByteArray &manifest)
{
    QDomDocument document;
    if (!document.setContent(manifest))
        return {};

    QHash<QString, Image> images;
    for (const QDomElement &file : childrenNamed(document.documentElement(), "file")) {
        for (const QDomElement &target : childrenNamed(file, "target")) {
            if (!file.hasAttribute("name") || !target.hasAttribute("platform") || !target.hasAttribute("filename"))
                continue;
            const Image image{file.attribute("name"), target.attribute("filename")};
            qCDebug(vornkitLog) << target.attribute("platform") << image.entryName << image.fileName;
            images.insert(target.attribute("platform"), image);
        }
    }
    return images;
}

} // namespace

bool isPackage(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare("VornFirmware", Qt::CaseInsensitive) == 0;
}

std::variant<QString, Error> extractImage(const QString &fileName, const QString &platform, const QString &folder)
{
    if (folder.isEmpty())
        return Error::NoFolder;

    QuaZip archive(fileName);
    if (!archive.open(QuaZip::mdUnzip))
        return Error::NoArchive;

    QBuffer manifest;
    manifest.open(QIODevice::WriteOnly);
    if (!selectEntry(archive, "payload.xml")
        || extractCurrentEntry(archive, manifest, manifestSizeLimit) != Extraction::Done)
        return Error::NoManifest;

    const QHash<QString, Image> images = imagesByPlatform(manifest.data());
    if (platform.isEmpty() || !images.contains(platform))
        return Error::NoImageForPlatform;

    const Image image = images[platform];
    if (image.entryName.isEmpty() || !selectEntry(archive, image.entryName))
        return Error::ImageUnreadable;

    QFile file(folder + '/' + image.fileName);
    if (!isPlainFileName(image.fileName) || !file.open(QIODevice::WriteOnly))
        return Error::ImageUnwritable;
    if (const Extraction result = extractCurrentEntry(archive, file); result != Extraction::Done)
        return result == Extraction::Unreadable ? Error::ImageUnreadable : Error::ImageUnwritable;

    qCDebug(vornkitLog) << file.fileName() << platform << image.entryName << image.fileName;
    return file.fileName();
}

} // namespace FirmwarePackage
