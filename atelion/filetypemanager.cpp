/*
 * Keeps a list of file types, each with the object and the method name that open it, and uses it
 * twice: for the filters of the Open dialog and to pass a file on. openFile() takes the first type
 * whose handler is still alive and whose extension ends the path, then calls the method by name,
 * so nothing here depends on the handler's class. Project wizards are only stored and handed out
 * again.
 */
#include "filetypemanager.h"

#include "actions/actionmanager.h"
#include "interfaces/host/actionids.h"
#include "interfaces/membertext.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

namespace {

constexpr char lastFolderKey[] = "MainWindow/openFolder";

struct FileType {
    QString extension;
    QString description;
    // Becomes null when the handler is destroyed, and openFile() then passes over the type.
    QPointer<QObject> handler;
    QByteArray method;
    IFileTypeManager::Reporter reporter;
};

} // namespace

struct FileTypeManager::Private {
    QStringList nameFilters() const;
    QStringList askForFiles() const;
    bool refuse(const QString &text, const QString &fileName) const;

    QWidget *window = nullptr;
    QList<FileType> types;
    QList<ProjectWizard> wizards;
};

QStringList FileTypeManager::Private::nameFilters() const
{
    // Types with the same description share one filter, and the map sorts the filters by
    // description. With .p as "Pawn Source" and .inc as "Pawn Include", the list is "All Known
    // Files (*.p *.inc)", "Pawn Include (*.inc)", "Pawn Source (*.p)" and "All Files (*)".
    QMap<QString, QStringList> patterns;
    QStringList all;
    for (const FileType &type : types) {
        patterns[type.description].append('*' + type.extension);
        all.append('*' + type.extension);
    }
    QStringList filters = {tr("All Known Files (%1)").arg(all.join(' '))};
    for (auto entry = patterns.cbegin(); entry != patterns.cend(); ++entry)
        filters.append(QString("%1 (%2)").arg(entry.key(), entry.value().join(' ')));
    return filters << tr("All Files (*)");
}

QStringList FileTypeManager::Private::askForFiles() const
{
    QSettings settings;
    QFileDialog dialog(window, tr("Open File"), settings.value(lastFolderKey).toString());
    // Some desktops' own dialogs match the patterns by letter case.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(nameFilters());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A cancelled dialog has returned by now and leaves the remembered folder alone.
    settings.setValue(lastFolderKey, dialog.directory().absolutePath());
    return dialog.selectedFiles();
}

// The answer is always false, so that openFile() can warn and fail in one return statement.
bool FileTypeManager::Private::refuse(const QString &text, const QString &fileName) const
{
    QMessageBox::warning(window, tr("Open File"), text.arg(QDir::toNativeSeparators(fileName)));
    return false;
}

FileTypeManager::FileTypeManager(QWidget *window, ActionManager *actions)
    : d(std::make_unique<Private>())
{
    d->window = window;
    QAction *open = actions->addAction("APX_A_FILE_OPEN", tr("&Open..."), GroupId::fileOpen, QKeySequence::Open,
                                       QIcon(":/Application/icons/Open_64px.png"));
    connect(open, &QAction::triggered, this, [this] {
        for (const QString &fileName : d->askForFiles())
            openFile(fileName);
    });
}

FileTypeManager::~FileTypeManager() = default;

void FileTypeManager::registerFileType(const QString &extension, const QString &description, QObject *handler,
                                       const char *member, Reporter reporter)
{
    d->types.append({extension, description, handler, methodName(member), reporter});
}

bool FileTypeManager::openFile(const QString &fileName)
{
    const QFileInfo file(fileName);
    const QString path = file.absoluteFilePath();
    const auto match = std::find_if(d->types.cbegin(), d->types.cend(), [&](const FileType &type) {
        // The extension carries its dot, so ".p" fits "radar.P" but not "ramp".
        return type.handler && path.endsWith(type.extension, Qt::CaseInsensitive);
    });
    if (match == d->types.cend())
        return d->refuse(tr("%1 is not a kind of file that Atelion can open."), path);
    if (!file.isFile() || !file.isReadable())
        return d->refuse(tr("%1 does not exist or cannot be read."), path);

    // A copy, because match would dangle if the handler registered another type while it runs, and
    // the reporter is still read afterwards.
    const FileType type = *match;
    bool opened = false;
    const bool called = QMetaObject::invokeMethod(type.handler, type.method, Q_RETURN_ARG(bool, opened),
                                                  Q_ARG(QString, path), Q_ARG(QVariantMap, QVariantMap()));
    // The call itself fails when the handler has no such method, and that is reported here in any
    // case. A handler that answers false is reported here only if it was registered with the host
    // as reporter.
    if (!called || (!opened && type.reporter == Reporter::Host))
        return d->refuse(tr("%1 could not be opened."), path);
    return opened;
}

void FileTypeManager::registerProjectWizard(QObject *handler, const char *pagesMember, const char *newProjectMember)
{
    d->wizards.append({handler, methodName(pagesMember), methodName(newProjectMember)});
}

QList<ProjectWizard> FileTypeManager::projectWizards() const
{
    return d->wizards;
}
