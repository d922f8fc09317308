/*
 * Finds libraries in a folder and turns one into a component by loading it, resolving its two
 * exports, comparing versions and creating the object. A step that fails ends the work with a null
 * component and a text that says why.
 */
#include "pluginloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

struct PluginLoader {
    Q_DECLARE_TR_FUNCTIONS(PluginLoader)
};

constexpr char versionExport[] = "PXLibVersion";
constexpr char createExport[] = "PXCreateInstance";

} // namespace

QStringList pluginFiles(const QString &folder)
{
    QStringList files;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        if (QLibrary::isLibrary(entry.fileName()))
            files.append(entry.absoluteFilePath());
    }
    return files;
}

LoadedPlugin loadPlugin(const QString &fileName)
{
    QLibrary library(fileName);
    // The component's methods and destructor are code inside the library, so it must outlast the
    // component.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return {nullptr, library.errorString()};

    const auto version = reinterpret_cast<const char *(*)()>(library.resolve(versionExport));
    const auto create = reinterpret_cast<PX::Component *(*)()>(library.resolve(createExport));
    if (!version || !create)
        return {nullptr, PluginLoader::tr("It does not export %1.").arg(version ? createExport : versionExport)};
    // Checked before create() runs, since a component built against another version may be laid
    // out differently. The texts must be identical: "1.2" does not match "1.2.0".
    if (qstrcmp(version(), PX::frameworkVersion) != 0)
        return {nullptr, PluginLoader::tr("It was built for version %1, not %2.").arg(version(), PX::frameworkVersion)};

    std::unique_ptr<PX::Component> component(create());
    if (!component)
        return {nullptr, PluginLoader::tr("It made no component.")};
    return {std::move(component), {}};
}
