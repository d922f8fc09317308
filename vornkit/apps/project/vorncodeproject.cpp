#include "vorncodeproject.h"

#include "addfilewizardpage.h"
#include "interfaces/host/ibuildsupport.h"
#include "interfaces/host/ivornbuildtool.h"
#include "interfaces/ivornsettingsparser.h"
#include "platform/plexium/applicationservices.h"
#include "projectfile.h"
#include "vornkit/logging.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

/// A kind of file that the new-file wizard offers.
struct FileKind {
    const char *projectType;
    const char *name;
    const char *extension;
};

constexpr FileKind fileKinds[] = {
    {ProjectType::pawn, QT_TRANSLATE_NOOP("VornCodeProject", "Pawn Source"), "p"},
    {ProjectType::pawn, QT_TRANSLATE_NOOP("VornCodeProject", "Pawn Include"), "inc"},
    {ProjectType::pawn, QT_TRANSLATE_NOOP("VornCodeProject", "Parameter Translation"), "VornParameters"},
    {ProjectType::java, QT_TRANSLATE_NOOP("VornCodeProject", "Java Source"), "java"},
};

/// Empty for an unknown type.
QString existingFilesFilter(const QString &type)
{
    if (type == ProjectType::pawn) {
        return VornCodeProject::tr("%1 Source File %2Parameter Translation %3",
                                   "%2,%3 - File extensions. %1 - Language name")
            .arg(type, "(*.p);;", "(*.VornParameters)");
    }
    if (type == ProjectType::java)
        return VornCodeProject::tr("%1 Source File %2", "%2 - File extension. %1 - Language name")
            .arg(type, "(*.java)");
    return {};
}

/// True when there is no such file, or the user gives it up.
bool mayReplace(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return true;
    const QString question =
        VornCodeProject::tr("A file named \"%1\" already exists in this location, would you like to overwrite it?");
    return QMessageBox::question(PX::getObject<QMainWindow>(), VornCodeProject::tr("Overwrite existing?"),
                                 question.arg(file.fileName()),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No)
           == QMessageBox::Yes;
}

void warnNotWritten(const QString &path, const QString &reason)
{
    QMessageBox::warning(
        PX::getObject<QMainWindow>(), VornCodeProject::tr("Project Error"),
        VornCodeProject::tr("\"%1\" could not be written: %2").arg(QDir::toNativeSeparators(path), reason));
}

bool writeOrWarn(const ProjectFile &file)
{
    QString error;
    if (file.write(&error))
        return true;
    warnNotWritten(file.fileName(), error);
    return false;
}

/// The code becomes the suffix of a file that lies beside the program. Three letters would let it be "amx".
bool isLanguageCode(const QString &text)
{
    static const QRegularExpression code(QRegularExpression::anchoredPattern("[A-Za-z]{2}([_-][A-Za-z0-9]{2,8})*"));
    return code.match(text).hasMatch();
}

} // namespace

struct VornCodeProject::Private {
    ProjectFile file;
};

VornCodeProject::VornCodeProject(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

VornCodeProject::~VornCodeProject() = default;

bool VornCodeProject::create(const QVariantMap &settings)
{
    const ProjectFile file(settings.value("filename").toString(), settings.value("type").toString(),
                           settings.value("projectName").toString(), settings.value("executableName").toString());
    return mayReplace(file.fileName()) && writeOrWarn(file);
}

QStringList VornCodeProject::generateParameterInfo(const QString &outputFolder, const QString &baseName,
                                                   const QString &parametersFile)
{
    auto *parser = PX::getObject<IVornSettingsParser>();
    qCDebug(vornkitLog) << "VornCodeProject::generateParameterInfo" << parser;
    // A temporary folder that could not be made has an empty path, which would lead to the root folder.
    if (!parser || outputFolder.isEmpty())
        return {};

    const QMap<QString, QString> translations = parser->load(parametersFile);
    qCDebug(vornkitLog) << "lan:" << parametersFile << translations;
    QStringList written;
    for (auto translation = translations.begin(); translation != translations.end(); ++translation) {
        if (!isLanguageCode(translation.key()))
            continue;
        QSaveFile file(outputFolder + '/' + baseName + '.' + translation.key());
        qCDebug(vornkitLog) << "writing translation file" << file.fileName() << translation.value();
        if (file.open(QIODevice::WriteOnly) && file.write(translation.value().toUtf8()) >= 0 && file.commit())
            written.append(file.fileName());
    }
    return written;
}

bool VornCodeProject::load(const QString &fileName)
{
    const std::optional<ProjectFile> file = ProjectFile::read(fileName);
    if (!file)
        return false;
    d->file = *file;
    for (const QDomElement &element : file->elements()) {
        for (IVornBuildTool *tool : PX::getObjects<IVornBuildTool>())
            tool->loadProjectSettings(this, element);
    }
    return true;
}

bool VornCodeProject::save()
{
    return writeOrWarn(d->file);
}

bool VornCodeProject::keepIfSaved(ProjectFile changed)
{
    const ProjectFile before = std::exchange(d->file, std::move(changed));
    if (save())
        return true;
    d->file = before;
    return false;
}

QString VornCodeProject::folder() const
{
    return d->file.folder();
}

QString VornCodeProject::type() const
{
    return d->file.type();
}

QString VornCodeProject::name() const
{
    return d->file.name();
}

QString VornCodeProject::fileName() const
{
    return d->file.fileName();
}

QList<QVariantMap> VornCodeProject::files() const
{
    QList<QVariantMap> maps;
    for (const ProjectFileEntry &entry : d->file.entries())
        maps.append(entry.toMap());
    return maps;
}

QList<QVariantMap> VornCodeProject::addExistingFiles()
{
    const QString filter = existingFilesFilter(type());
    if (filter.isEmpty())
        return {};

    const QStringList paths = QFileDialog::getOpenFileNames(nullptr, tr("Add Existing Files"), folder(), filter);
    ProjectFile changed = d->file;
    QList<QVariantMap> added;
    for (const QString &path : paths) {
        const ProjectFileEntry entry = changed.entryFor(path);
        if (!changed.lists(entry.relativeFilename, Qt::CaseInsensitive)) {
            changed.add(entry);
            added.append(entry.toMap());
        }
    }
    if (added.isEmpty() || !keepIfSaved(changed))
        return {};
    return added;
}

bool VornCodeProject::removeFile(const QString &relativeFilename)
{
    qCDebug(vornkitLog) << "was asked to remove" << relativeFilename;
    ProjectFile changed = d->file;
    return changed.remove(relativeFilename) && keepIfSaved(changed);
}

QList<QVariantMap> VornCodeProject::addNewFileWizardPages(QVariantMap *settings, QWizard *wizard)
{
    QList<QVariantMap> pages;
    for (const FileKind &kind : fileKinds) {
        if (type() != kind.projectType)
            continue;
        const int id = wizard->addPage(new AddFileWizardPage(settings, tr(kind.name), kind.extension, folder()));
        pages.append({{"pageId", id}, {"fileType", tr(kind.name)}});
    }
    return pages;
}

QList<QVariantMap> VornCodeProject::createNewFile(const QVariantMap &settings)
{
    const QString path = settings.value("filename").toString();
    if (!mayReplace(path))
        return {};
    if (QFile file(path); !file.open(QIODevice::WriteOnly)) {
        warnNotWritten(path, file.errorString());
        return {};
    }

    const ProjectFileEntry entry = d->file.entryFor(path);
    if (!d->file.lists(entry.relativeFilename, Qt::CaseSensitive)) {
        ProjectFile changed = d->file;
        changed.add(entry);
        if (!keepIfSaved(changed))
            return {};
    }
    return {entry.toMap()};
}

bool VornCodeProject::activate()
{
    if (auto *buildSupport = PX::getObject<IBuildSupport>())
        buildSupport->setActiveProject(this);
    qCDebug(vornkitLog) << "project" << this << "activated!";
    return true;
}

bool VornCodeProject::deactivate()
{
    if (auto *buildSupport = PX::getObject<IBuildSupport>())
        buildSupport->setActiveProject(nullptr);
    return true;
}
