#pragma once

#include "interfaces/host/itoolwindowmanager.h"

#include <QKeySequence>

#include <memory>

class ActionManager;
class QMainWindow;

/// Shows tool windows as docks of the main window. Lives on the GUI thread.
class ToolWindowManager : public QObject, public IToolWindowManager
{
    Q_OBJECT
    Q_INTERFACES(IToolWindowManager)

public:
    ToolWindowManager(QMainWindow *window, ActionManager *actions);
    ~ToolWindowManager() override;

    QObject *object() override { return this; }
    IToolWindow *addToolWindow(const QString &id, const QString &title, QWidget *widget, const QSize &preferredSize,
                               int visibility, int area) override;
    void showToolWindow(IToolWindow *window) override;

    /// Gives one of the host's own tool windows its entry in a group of the View menu.
    void addViewCommand(IToolWindow *window, const QString &group, const QKeySequence &keys = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};
