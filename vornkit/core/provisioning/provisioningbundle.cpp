#include "provisioningbundle.h"

#include "vornkit/apps/project/vorncodeproject.h"
#include "vornkit/core/filenames.h"
#include "vornkit/core/zipentry.h"
#include "vornkit/transfer/engine/commandexchange.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <quazip/quazip.h>

namespace ProvisioningBundle {
namespace {

void addFile(Contents &contents, const QFileInfo &file)
{
    if (file.completeSuffix().compare("VornParameters", Qt::CaseInsensitive) == 0) {
        const QStringList translations =
            VornCodeProject::generateParameterInfo(file.path(), file.baseName(), file.filePath());
        if (translations.isEmpty())
            contents.skipped += file.fileName();
        contents.files += translations;
        contents.application = file.baseName() + ".amx";
    } else {
        contents.files += file.filePath();
    }
}

} // namespace

std::variant<Contents, Error> unpack(const QString &fileName, const QString &folder)
{
    if (folder.isEmpty())
        return Error::NoFolder;

    QuaZip archive(fileName);
    if (!archive.open(QuaZip::mdUnzip))
        return Error::NoArchive;

    Contents contents;
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        const std::optional<QString> name = currentEntryName(archive);
        if (!name) {
            contents.skipped += QCoreApplication::translate("ProvisioningBundle", "(a name that cannot be read)");
            continue;
        }
        QFile file(folder + '/' + *name);
        if (!isPlainFileName(*name) || !file.open(QIODevice::WriteOnly)) {
            contents.skipped += *name;
            continue;
        }
        if (const Extraction result = extractCurrentEntry(archive, file); result != Extraction::Done)
            return result == Extraction::Unreadable ? Error::DamagedEntry : Error::Unwritable;
        addFile(contents, file);
    }

    // A damaged table of contents ends the walk just as its last entry does.
    if (archive.getZipError() != UNZ_OK)
        return Error::DamagedEntry;
    if (!fitsCommandLine(contents.application))
        return Error::BadApplicationName;
    if (contents.files.isEmpty())
        return Error::NoFiles;
    return contents;
}

} // namespace ProvisioningBundle
