#pragma once

#include "tests/support/testworkbench.h"

#include <QMap>

#include <functional>

class IProject;
class QFileDialog;
class QWizard;
class ScintillaEditBase;

/// The host with Vornkit, and a scratch folder whose name holds a blank.
class ProjectBench : public TestWorkbench
{
public:
    ProjectBench();

    QString path(const QString &name) const;
    bool open(const QString &name) const;
    /// Writes a Pawn project of that name, with the executable "app.amx" and these files, and opens it.
    IProject *openProject(const QStringList &files, const QString &name = "app.VornProject") const;
    IProject *project(const QString &name = "app.VornProject") const;

    /// Fails the test when the entry is disabled.
    void choose(const QString &entry) const;
    bool isEnabled(const QString &entry) const;
    /// The text area of the current editor.
    ScintillaEditBase *edit() const;
    /// The lines of the projects window, each project followed by its files.
    QStringList projectTree() const;
    QString buildOutput() const;

private:
    QTemporaryDir m_folder;
};

/// Goes from a wizard's first page to that of the kind, fills the fields of these object names, and presses Finish.
/// Cancels where Finish stays disabled.
void completeWizard(QWizard *wizard, const QString &kind, const QMap<QString, QString> &fields);
/// Types the names into a file dialog and accepts it; cancels it when there are none.
void chooseFiles(QFileDialog *dialog, const QStringList &names);

/// While the action runs, no file can grow beyond a few bytes, whoever the user is.
void withFullDisk(const std::function<void()> &action);
