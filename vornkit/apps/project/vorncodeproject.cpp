/*
 * Ties a project file to the editors, compiler, simulator and devices of the application. Changes
 * to the file list are made on a copy of d->file, which keepIfSaved adopts only if it could be
 * written. Running and provisioning both start with buildExecutable; provisioning then goes on
 * through signals, from the upload to onProvisionTransferComplete and from there to
 * onDeviceOpened. Services are looked up at each use, and most callers cope with one that is
 * absent.
 */
#include "vorncodeproject.h"

#include "addfilewizardpage.h"
#include "interfaces/host/ibuildsupport.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/host/ipawnenvironment.h"
#include "interfaces/host/ivornbuildtool.h"
#include "interfaces/icommschannel.h"
#include "interfaces/idevice.h"
#include "interfaces/idocument.h"
#include "interfaces/ieditor.h"
#include "interfaces/ivornsettingsparser.h"
#include "interfaces/notice.h"
#include "platform/files/replacefile.h"
#include "platform/plexium/applicationservices.h"
#include "projectfile.h"
#include "projectprompts.h"
#include "vornkit/apps/simulator/vornsimulatordebugger.h"
#include "vornkit/core/tempdir.h"
#include "vornkit/logging.h"
#include "vornkit/transfer/engine/commandexchange.h"
#include "vornkit/transfer/files/dataupload.h"

#include <QFileDialog>
#include <QPointer>
#include <QRegularExpression>

namespace {

/// A kind of file that the new-file wizard offers.
struct FileKind {
    // One of the ProjectType constants; only kinds that match the project's type get a wizard
    // page.
    const char *projectType;
    const char *name;
    const char *extension;
};

// The macro merely marks the names for translation, as a constant table cannot call tr(). Its
// context must remain VornCodeProject for tr(kind.name) to find them.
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
        // For Pawn this gives "Pawn Source File (*.p);;Parameter Translation (*.VornParameters)";
        // the ";;" separates two filters in a Qt file dialog.
        return VornCodeProject::tr("%1 Source File %2Parameter Translation %3",
                                   "%2,%3 - File extensions. %1 - Language name")
            .arg(type, "(*.p);;", "(*.VornParameters)");
    }
    if (type == ProjectType::java)
        return VornCodeProject::tr("%1 Source File %2", "%2 - File extension. %1 - Language name")
            .arg(type, "(*.java)");
    return {};
}

bool writeOrWarn(const ProjectFile &file)
{
    QString error;
    if (file.write(&error))
        return true;
    ProjectPrompts::warnNotWritten(file.fileName(), error);
    return false;
}

/// The code becomes the suffix of a file that lies beside the program. Three letters would let it be "amx".
bool isLanguageCode(const QString &text)
{
    // "de", "pt-BR" and "zh_Hans_CN" match; "amx" and anything with a slash or a point do not, so
    // a code cannot lead out of the output folder.
    static const QRegularExpression code(QRegularExpression::anchoredPattern("[A-Za-z]{2}([_-][A-Za-z0-9]{2,8})*"));
    return code.match(text).hasMatch();
}

void reportProblem(const QString &text)
{
    if (auto *buildSupport = PX::getObject<IBuildSupport>())
        buildSupport->reportProblem(text);
}

/// The upload has a box of its own that speaks of success, so a line in the build output would be overlooked.
void reportNotActivated(const QString &reason)
{
    const QString text = VornCodeProject::tr("The application was uploaded, but not started. %1").arg(reason);
    reportProblem(text);
    showNotice(QMessageBox::Warning, VornCodeProject::tr("Provisioning Error"), text);
}

void reportRunning(bool running)
{
    if (auto *buildSupport = PX::getObject<IBuildSupport>())
        buildSupport->setRunning(running);
}

/// The folder of a run travels in the debugger's settings, so that any project can end the run.
void removeRunFolder(IDebugger *debugger)
{
    // take() removes the pointer while handing it over, so it is deleted once; with none stored
    // the value is null and the delete does nothing. The cast relies on onBuildSupportRun storing
    // a TempDir.
    delete static_cast<TempDir *>(debugger->settings().take(RunSetting::tempDir).value<void *>());
}

} // namespace

struct VornCodeProject::Private {
    // The project file names its executable relative to its own folder.
    QFileInfo executable() const { return {file.folder() + '/' + file.executable()}; }
    QStringList pawnSources() const;
    QStringList writeTranslations(const TempDir &folder) const;

    ProjectFile file;
    // Declared before the upload and therefore destroyed after it, so the files outlast the upload
    // that reads them.
    std::unique_ptr<TempDir> provisioningFolder;
    std::unique_ptr<DataUpload> upload;
    /// Kept beside its object, since a remote radar's object cannot be cast back to IDevice.
    IDevice *provisioningDevice = nullptr;
    // Becomes null when the device's object is destroyed, which tells whether provisioningDevice
    // may still be used.
    QPointer<QObject> provisioningObject;
    QHash<IDevice *, QVariantMap> deviceInformation;
};

QStringList VornCodeProject::Private::pawnSources() const
{
    QStringList sources;
    for (const ProjectFileEntry &entry : file.entries()) {
        // Include files and translations are listed in the project too, but only ".p" files go to
        // the compiler.
        if (QFileInfo(entry.filename).suffix().compare("p", Qt::CaseInsensitive) == 0)
            sources.append(entry.filename);
    }
    // A project file may list the same source twice.
    sources.removeDuplicates();
    return sources;
}

QStringList VornCodeProject::Private::writeTranslations(const TempDir &folder) const
{
    // For "demo.amx" the labels are read from "demo.VornParameters" beside it and written as
    // "demo.de" and so on into the given folder. Without them the program can still run, so a
    // failure is reported but stops nothing.
    const QString baseName = executable().completeBaseName();
    const QString parametersFile = executable().absolutePath() + '/' + baseName + ".VornParameters";
    const QStringList written = generateParameterInfo(folder.path(), baseName, parametersFile);
    if (written.isEmpty()) {
        reportProblem(tr("The application's settings will have no labels: %1 is missing, empty or not well-formed.")
                          .arg(QDir::toNativeSeparators(parametersFile)));
    }
    return written;
}

VornCodeProject::VornCodeProject(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

VornCodeProject::~VornCodeProject() = default;

bool VornCodeProject::create(const QVariantMap &settings)
{
    const ProjectFile file(settings.value("filename").toString(), settings.value("type").toString(),
                           settings.value("projectName").toString(), settings.value("executableName").toString());
    // The question comes first, so a refusal leaves an existing file untouched.
    return ProjectPrompts::mayReplace(file.fileName()) && writeOrWarn(file);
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
    // The map's keys are language codes and its values the contents of the files. A key that is no
    // code is skipped, and a file that could not be written is left out of the result.
    for (auto translation = translations.begin(); translation != translations.end(); ++translation) {
        if (!isLanguageCode(translation.key()))
            continue;
        const QString path = outputFolder + '/' + baseName + '.' + translation.key();
        qCDebug(vornkitLog) << "writing translation file" << path << translation.value();
        if (replaceFile(path, translation.value().toUtf8()))
            written.append(path);
    }
    return written;
}

bool VornCodeProject::load(const QString &fileName)
{
    // A failed read returns before d->file changes, so the project loaded earlier stays in place.
    const std::optional<ProjectFile> file = ProjectFile::read(fileName);
    if (!file)
        return false;
    d->file = *file;
    for (const QDomElement &element : file->elements()) {
        // Every tool is offered every child of the root and has to pick out its own. d->file is
        // set by then, so a tool can already ask this project for its folder or type.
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
    // save() writes d->file, so the change has to be swapped in first and is swapped out again if
    // writing fails. Memory and disk thus keep the same list.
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
        // Checked against the growing copy, so a file chosen twice is added once. Letter case is
        // ignored here, so "Main.p" is not added beside "main.p".
        const ProjectFileEntry entry = changed.entryFor(path);
        if (!changed.lists(entry.relativeFilename, Qt::CaseInsensitive)) {
            changed.add(entry);
            added.append(entry.toMap());
        }
    }
    // A cancelled dialog gives no paths, and then the project file is not rewritten.
    if (added.isEmpty() || !keepIfSaved(changed))
        return {};
    return added;
}

bool VornCodeProject::removeFile(const QString &relativeFilename)
{
    qCDebug(vornkitLog) << "was asked to remove" << relativeFilename;
    ProjectFile changed = d->file;
    // Takes the file off the project's list only; the file itself stays on disk.
    return changed.remove(relativeFilename) && keepIfSaved(changed);
}

QList<QVariantMap> VornCodeProject::addNewFileWizardPages(QVariantMap *settings, QWizard *wizard)
{
    QList<QVariantMap> pages;
    for (const FileKind &kind : fileKinds) {
        if (type() != kind.projectType)
            continue;
        // The wizard takes ownership of the page. The returned id lets the caller lead the user to
        // the page of the chosen kind.
        const int id = wizard->addPage(new AddFileWizardPage(settings, tr(kind.name), kind.extension, folder()));
        pages.append({{"pageId", id}, {"fileType", tr(kind.name)}});
    }
    return pages;
}

QList<QVariantMap> VornCodeProject::createNewFile(const QVariantMap &settings)
{
    const QString path = settings.value("filename").toString();
    if (!ProjectPrompts::mayReplace(path))
        return {};
    // Opening creates the file empty, or empties the one that the user has just given up. It is
    // closed again at the end of the if statement.
    if (QFile file(path); !file.open(QIODevice::WriteOnly)) {
        ProjectPrompts::warnNotWritten(path, file.errorString());
        return {};
    }

    const ProjectFileEntry entry = d->file.entryFor(path);
    // A file that was overwritten may already be in the list, and then the project file needs no
    // change.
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
    // Ends a simulator run that another project may have started, before this one takes over.
    onBuildSupportStop();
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

QList<IDocument *> VornCodeProject::modifiedDocuments() const
{
    const auto *editors = PX::getObject<IEditorManager>();
    if (!editors)
        return {};
    QList<IDocument *> documents;
    for (const ProjectFileEntry &entry : d->file.entries()) {
        // Finds an editor only for files that are open. A file listed twice leads to the same
        // document, hence the check for duplicates below.
        IEditor *editor = editors->findEditor(QDir::toNativeSeparators(entry.filename));
        IDocument *document = editor ? editor->document() : nullptr;
        if (document && document->isModified() && !documents.contains(document))
            documents.append(document);
    }
    return documents;
}

int VornCodeProject::build(bool offerToSave)
{
    using ProjectPrompts::SaveOutcome;
    // Saving comes first because the compiler is given paths, not the text in the editors. The
    // result is Cancelled, SaveFailed, NothingToCompile or whatever the compiler returns, of which
    // only Built counts as success in buildExecutable.
    const SaveOutcome outcome = offerToSave ? ProjectPrompts::offerToSave(modifiedDocuments()) : SaveOutcome::GoOn;
    if (outcome != SaveOutcome::GoOn)
        return outcome == SaveOutcome::Cancelled ? Cancelled : SaveFailed;

    auto *environment = PX::getObject<IPawnEnvironment>();
    const QStringList sources = d->pawnSources();
    if (type() != ProjectType::pawn || !environment || sources.isEmpty()) {
        reportProblem(tr("There is nothing to compile: only a Pawn project with a \".p\" file can be built."));
        return NothingToCompile;
    }
    return environment->compile(d->executable().filePath(), sources);
}

bool VornCodeProject::buildExecutable()
{
    // Also checks that the program is really there, as the next step runs or uploads that file.
    return build(true) == Built && d->executable().isFile();
}

QStringList VornCodeProject::runBuildTools(const QStringList &files)
{
    QStringList further;
    // Each tool gets the same files and does not see what the others add; the result holds only
    // the additions.
    for (IVornBuildTool *tool : PX::getObjects<IVornBuildTool>())
        further += tool->build(this, files);
    return further;
}

void VornCodeProject::onBuildSupportBuild()
{
    if (build(true) != SaveFailed)
        runBuildTools({d->executable().filePath()});
}

void VornCodeProject::onBuildSupportRun()
{
    if (!buildExecutable())
        return;
    IDebugger *debugger = PX::getObject<VornSimulatorDebugger>();
    // Checked after the build and before connecting, so a run in progress keeps its folder and
    // gets no second set of connections.
    if (!debugger || !debugger->isIdle())
        return;

    // These names are matched at run time, so renaming a slot breaks the connection without a
    // compiler error.
    connect(debugger->object(), SIGNAL(started()), this, SLOT(onDebuggerStarted()));
    connect(debugger->object(), SIGNAL(finished()), this, SLOT(onDebuggerFinished()));
    // The last run's folder may still be in the settings; it has to go before start() is given new
    // ones, or its pointer would be lost.
    removeRunFolder(debugger);
    // Belongs to the debugger's settings from here on, until removeRunFolder deletes it.
    auto *folder = new TempDir;
    debugger->start({{RunSetting::tempDir, QVariant::fromValue<void *>(folder)},
                     {RunSetting::parameterFiles, d->writeTranslations(*folder)},
                     {RunSetting::projectType, type()},
                     {RunSetting::fileName, QDir::toNativeSeparators(d->executable().filePath())}});
}

void VornCodeProject::onBuildSupportStop()
{
    IDebugger *debugger = PX::getObject<VornSimulatorDebugger>();
    if (!debugger)
        return;
    // Done for an idle debugger as well, since a run that ended by itself leaves its folder in the
    // settings.
    removeRunFolder(debugger);
    if (!debugger->isIdle())
        debugger->stop();
}

void VornCodeProject::onDebuggerStarted()
{
    reportRunning(true);
}

void VornCodeProject::onDebuggerFinished()
{
    if (auto *debugger = PX::getObject<IDebugger>())
        debugger->object()->disconnect(this);
    reportRunning(false);
}

void VornCodeProject::onBuildSupportProvision(IDevice *device)
{
    // The name later becomes part of a command to the device, so an unfit one is turned down
    // before time is spent on building.
    if (!fitsCommandLine(d->file.executable())) {
        reportProblem(tr("The name of the project's executable holds a control character."));
        return;
    }
    // Building can open a dialog, and the device may vanish while that is open. The guarded
    // pointer is taken beforehand, and device must not be touched once it is null.
    const QPointer<QObject> deviceObject = device->object();
    if (!buildExecutable())
        return;
    if (!deviceObject) {
        reportProblem(tr("The device is no longer connected."));
        return;
    }

    // An earlier upload may still be waiting for its radar, and must go before its files and its device do.
    d->upload = std::make_unique<DataUpload>(device);
    d->provisioningDevice = device;
    d->provisioningObject = deviceObject;
    d->provisioningFolder = std::make_unique<TempDir>();
    // The translations lie in the provisioning folder, which therefore has to last until the
    // upload has succeeded or failed.
    const QStringList files = QStringList(d->executable().filePath()) + d->writeTranslations(*d->provisioningFolder);
    // The build tools see the program and its translations, and what they add is uploaded with
    // them.
    d->upload->setFiles(files + runBuildTools(files));
    // Connected before the upload starts, so that even an immediate failure is noticed.
    connect(d->upload.get(), &DataUpload::transferComplete, this, &VornCodeProject::onProvisionTransferComplete);
    connect(d->upload.get(), &DataUpload::transferFailed, this, [this] {
        d->provisioningFolder.reset();
        reportProblem(tr("Provisioning failed: the application was not uploaded."));
    });
    d->upload->activate();
    d->upload->open();
}

void VornCodeProject::onProvisionTransferComplete()
{
    d->provisioningFolder.reset();
    // The guard is tested first, as provisioningDevice may dangle once its object is gone. If the
    // request is accepted, work continues in onDeviceOpened.
    if (!d->provisioningObject
        || !d->provisioningDevice->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *))))
        reportNotActivated(tr("The device is no longer connected."));
}

void VornCodeProject::onDeviceOpened(ICommsChannel *channel)
{
    qCDebug(vornkitLog) << "device opened";
    // The radar knows the program by the name it was uploaded under, which has no folder.
    const QString problem =
        activateApplication(channel, this, tr("Activating Application"), d->executable().fileName());
    // An empty text means that the application was started.
    if (!problem.isEmpty())
        reportNotActivated(problem);
}

void VornCodeProject::checkCompatibility(ICommsChannel *channel)
{
    // The project may be destroyed while the exchange waits for its answer, so this is checked
    // before d is used again.
    const QPointer<VornCodeProject> alive = this;
    const std::optional<QString> answer = exchangeCommand(channel, this, tr("Checking Compatibility"), "INFO");
    if (!alive || !answer)
        return;

    QVariantMap information;
    // Splits at the first "=" only: "NAME=a=b" gives the key "NAME" and the value "a=b". Lines
    // without one are skipped, and a repeated key keeps its last value.
    for (const QString &line : answer->split("\r\n")) {
        if (line.contains('='))
            information.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    d->deviceInformation.insert(d->provisioningDevice, information);
}
