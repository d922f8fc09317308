#pragma once

#include "interfaces/host/ibuildsupport.h"

#include <memory>

class ActionManager;
class BuildOutput;

/// The Build menu, whose commands go to the active project one at a time. Lives on the GUI thread.
class BuildSupport : public QObject, public IBuildSupport
{
    Q_OBJECT
    Q_INTERFACES(IBuildSupport)

public:
    BuildSupport(QWidget *window, ActionManager *actions, BuildOutput *output);
    ~BuildSupport() override;

    QObject *object() override { return this; }
    /// Ends what the project before it has under way.
    void setActiveProject(QObject *project) override;
    void setRunning(bool running) override;
    void reportProblem(const QString &text) override;

    /// True while a command is waiting for the compiler, the user or a radar. No project may be deleted then.
    bool isBusy() const;

signals:
    void busyChanged();
    /// Whatever a command is waiting for should end.
    void stopRequested();

private:
    void carryOut(const char *slot, QGenericArgument argument = {});
    void stop();
    void provision();
    void updateActions();

    struct Private;
    std::unique_ptr<Private> d;
};
