#pragma once

#include "interfaces/host/iactionmanager.h"

#include <QIcon>

#include <memory>

class QMenuBar;

/// Builds the menus and keeps their commands in step with the current editor's context. Lives on the GUI thread.
class ActionManager : public QObject, public IActionManager
{
    Q_OBJECT
    Q_INTERFACES(IActionManager)

public:
    explicit ActionManager(QMenuBar *menuBar);
    ~ActionManager() override;

    QObject *object() override { return this; }
    ICommand *registerAction(QAction *action, const QString &id, const QString &context) override;
    IActionContainer *actionContainer(const QString &menuId) override;

    /// A menu entry in one of the GroupId groups, disabled until an action is registered for it.
    ICommand *addCommand(const QString &id, const QString &text, const QString &group, const QKeySequence &keys = {},
                         const QIcon &icon = {});
    /// Such an entry together with its global action.
    QAction *addAction(const QString &id, const QString &text, const QString &group, const QKeySequence &keys = {},
                       const QIcon &icon = {});
    void setContext(const QString &context);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
