#pragma once

#include <QStringList>

#include <variant>

/// A zip archive of a radar application and its parameters file. Used on the GUI thread.
namespace ProvisioningBundle {

struct Contents {
    /// The paths of the files for the radar, in the order of the archive.
    QStringList files;
    /// The program to activate. Empty when the bundle has no parameters file to name it.
    QString application;
    /// The names of the entries that cannot be files of the folder, and of a parameters file that yields nothing.
    QStringList skipped;
};

enum class Error { NoFolder, NoArchive, DamagedEntry, Unwritable, BadApplicationName, NoFiles };

/// Unpacks the bundle into the folder. The parameters file is represented by its translation files.
std::variant<Contents, Error> unpack(const QString &fileName, const QString &folder);

} // namespace ProvisioningBundle
