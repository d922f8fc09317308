/*
 * Runs the workbench for the project tests and hides how its parts are reached. Tests write files
 * into the scratch folder by way of path(), open them as the host would, trigger menu entries by
 * their text and read the windows back as plain strings. The PATH is set before the plugins start,
 * and wizards are filled by a DialogUser that is in place before the entry opens them.
 */
#include "projectbench.h"

#include "fleetdesk/fleetdesk.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/host/ifiletypemanager.h"
#include "interfaces/host/iprojectsmanager.h"
#include "interfaces/ieditor.h"
#include "platform/textedit/scintillaeditbase.h"
#include "tests/support/dialogs.h"
#include "tests/support/fulldisk.h"
#include "tests/support/testmain.h"
#include "vornkit/vornkit.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QWizard>

namespace {

void completeWizard(QWizard *wizard, const QString &kind, const QMap<QString, QString> &fields)
{
    auto *kinds = wizard->currentPage()->findChild<QListWidget *>();
    // The kind must be on the list, since first() may not be called on an empty result.
    kinds->setCurrentItem(kinds->findItems(kind, Qt::MatchExactly).first());
    wizard->next();
    // In the order of the page, since the project's name fills in that of its file.
    for (QLineEdit *field : wizard->currentPage()->findChildren<QLineEdit *>()) {
        if (fields.contains(field->objectName()))
            field->setText(fields.value(field->objectName()));
    }
    // A disabled Finish means that the page found the input wanting. The wizard is then rejected,
    // as it would otherwise stay open and choose() would not return.
    QAbstractButton *finish = wizard->button(QWizard::FinishButton);
    if (finish->isEnabled())
        finish->click();
    else
        wizard->reject();
}

} // namespace

ProjectBench::ProjectBench()
    : m_folder(QDir::tempPath() + "/my project XXXXXX")
{
    // Compiler scripts therefore have to use shell builtins or absolute paths such as /bin/cat.
    qputenv("PATH", QFile::encodeName(path("bin")));
    start<Vornkit, Fleetdesk>();
}

QString ProjectBench::path(const QString &name) const
{
    // The canonical path matches what the program reports when the temporary folder is reached
    // through a symbolic link.
    return QDir(QDir(m_folder.path()).canonicalPath()).filePath(name);
}

bool ProjectBench::open(const QString &name) const
{
    return PX::getObject<IFileTypeManager>()->openFile(path(name));
}

IProject *ProjectBench::openProject(const QStringList &files, const QString &name) const
{
    QString text = "<vornproject><name>App</name><executable>app.amx</executable><files>";
    // The names enter the XML unescaped, so they may not hold "&" or "<".
    for (const QString &file : files)
        text += "<file>" + file + "</file>";
    writeFile(path(name), text.toUtf8() + "</files></vornproject>");
    open(name);
    return project(name);
}

IProject *ProjectBench::project(const QString &name) const
{
    return PX::getObject<IProjectsManager>()->findProject(path(name));
}

void ProjectBench::installCompiler(const QByteArray &commands) const
{
    // "-o/x/app.amx" sets output to "/x/app.amx". The loop does not shift the arguments, so the
    // commands still find them in "$@" and the source in "$1".
    const QByteArray start = "#!/bin/sh\nfor argument; do case $argument in -o*) output=${argument#-o};; esac; done\n";
    QVERIFY(writeFile(path("bin/pawncc"), start + commands));
    QVERIFY(QFile::setPermissions(path("bin/pawncc"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void ProjectBench::choose(const QString &entry) const
{
    // A failed check leaves just this method; the calling test goes on with its next line.
    QVERIFY2(isEnabled(entry), qPrintable(entry));
    menuEntry(entry)->trigger();
}

void ProjectBench::runWizard(const QString &entry, const QString &kind, const QMap<QString, QString> &fields) const
{
    const DialogUser<QWizard> user([&](QWizard *wizard) { completeWizard(wizard, kind, fields); });
    choose(entry);
}

bool ProjectBench::isEnabled(const QString &entry) const
{
    return menuEntry(entry)->isEnabled();
}

ScintillaEditBase *ProjectBench::edit() const
{
    return qobject_cast<ScintillaEditBase *>(PX::getObject<IEditorManager>()->currentEditor()->widget());
}

QStringList ProjectBench::projectTree() const
{
    QStringList lines;
    for (QTreeWidgetItemIterator item(toolWindow("Projects")->findChild<QTreeWidget *>()); *item; ++item)
        lines.append((*item)->text(0));
    return lines;
}

QString ProjectBench::buildOutput() const
{
    return qobject_cast<QPlainTextEdit *>(toolWindow("BuildOutput"))->toPlainText();
}

QString ProjectBench::serialOutput() const
{
    return toolWindow("Simulator")->findChild<QPlainTextEdit *>()->toPlainText();
}

void withFullDisk(const std::function<void()> &action)
{
    // The limit ends with this object, also when the action throws.
    const FullDisk disk(4);
    action();
}
