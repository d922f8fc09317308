#pragma once

#include "tests/support/testworkbench.h"

#include <QMap>

#include <functional>

class IProject;
class ScintillaEditBase;

/// The host with Vornkit and Fleetdesk, and a scratch folder whose name holds a blank. Its "bin" is the whole PATH.
class ProjectBench : public TestWorkbench
{
public:
    ProjectBench();

    QString path(const QString &name) const;
    bool open(const QString &name) const;
    /// Writes a Pawn project of that name, with the executable "app.amx" and these files, and opens it.
    IProject *openProject(const QStringList &files, const QString &name = "app.VornProject") const;
    IProject *project(const QString &name = "app.VornProject") const;
    /// Makes "bin/pawncc" a shell script with these commands, for which $output holds the value of the option -o.
    void installCompiler(const QByteArray &commands) const;

    /// Fails the test when the entry is disabled.
    void choose(const QString &entry) const;
    /// Goes from the wizard's first page to that of the kind, fills the fields of these object names, and presses
    /// Finish. Cancels where Finish stays disabled.
    void runWizard(const QString &entry, const QString &kind, const QMap<QString, QString> &fields) const;
    bool isEnabled(const QString &entry) const;
    /// The text area of the current editor.
    ScintillaEditBase *edit() const;
    /// The lines of the projects window, each project followed by its files.
    QStringList projectTree() const;
    QString buildOutput() const;
    QString serialOutput() const;

private:
    QTemporaryDir m_folder;
};

/// While the action runs, no file can grow beyond a few bytes, whoever the user is.
void withFullDisk(const std::function<void()> &action);
