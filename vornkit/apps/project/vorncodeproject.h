#pragma once

#include "interfaces/iproject.h"

#include <QStringList>

#include <memory>

class ICommsChannel;
class IDevice;
class IDocument;
class ProjectFile;

/// A device application: its source files, and the commands that build it, run it on the simulated radar and
/// provision it to a real one. Lives on the GUI thread.
class VornCodeProject : public QObject, public IProject
{
    Q_OBJECT
    Q_INTERFACES(IProject)

public:
    /// What build() answers besides the compiler's own results.
    enum BuildResult { Built = 0, NothingToCompile = -1, Cancelled = -2, SaveFailed = -3 };

    explicit VornCodeProject(QObject *parent = nullptr);
    ~VornCodeProject() override;

    /// Writes the project file that the answers of a NewProjectWizardPage describe. False when the user keeps an
    /// existing file, or has been told that writing failed.
    static bool create(const QVariantMap &settings);
    /// Writes "<outputFolder>/<baseName>.<language>" for each language of the parameters file, and gives the paths.
    static QStringList generateParameterInfo(const QString &outputFolder, const QString &baseName,
                                             const QString &parametersFile);

    /// False when the file is missing, read-only or not well-formed.
    bool load(const QString &fileName);
    /// Tells the user when it fails; the file then keeps its old content.
    bool save();
    QString folder() const;

    int build(bool offerToSave);
    /// Gives the further files that the build tools want delivered with these.
    QStringList runBuildTools(const QStringList &files);
    /// The project's files that are open with unsaved changes.
    QList<IDocument *> modifiedDocuments() const;

    QObject *object() override { return this; }
    QString type() const override;
    QString name() const override;
    QList<QVariantMap> files() const override;
    QList<QVariantMap> addExistingFiles() override;
    bool removeFile(const QString &relativeFilename) override;
    bool activate() override;
    bool deactivate() override;
    QList<QVariantMap> addNewFileWizardPages(QVariantMap *settings, QWizard *wizard) override;
    QList<QVariantMap> createNewFile(const QVariantMap &settings) override;
    QString fileName() const override;

public slots:
    void onBuildSupportRun();
    void onBuildSupportStop();
    void onBuildSupportBuild();
    void onBuildSupportProvision(IDevice *device);
    void onDebuggerStarted();
    void onDebuggerFinished();
    void onProvisionTransferComplete();
    void onDeviceOpened(ICommsChannel *channel);
    /// Asks the radar for its "INFO" and keeps the answer as that of the device provisioned last.
    void checkCompatibility(ICommsChannel *channel);

private:
    /// Lets the change stand only if the project file could be written with it.
    bool keepIfSaved(ProjectFile changed);
    /// True when the executable exists and is up to date.
    bool buildExecutable();

    struct Private;
    std::unique_ptr<Private> d;
};
