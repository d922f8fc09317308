#pragma once

#include "interfaces/iinterface.h"

#include <QKeySequence>

class QAction;
class QMenu;

/// One menu entry.
class ICommand : public IInterface
{
public:
    /// The entry itself, which triggers the action that applies at the moment.
    virtual QAction *action() const = 0;
    virtual void setDefaultKeySequence(const QKeySequence &keys) = 0;
};

/// One menu, whose groups are set apart by separators.
class IActionContainer : public IInterface
{
public:
    virtual QString id() const = 0;
    virtual QMenu *menu() const = 0;
    /// A group after the others, for the commands that belong together.
    virtual void appendGroup(const QString &group) = 0;
    virtual void addCommand(ICommand *command, const QString &group) = 0;
};

/// The host's menus.
class IActionManager : public IInterface
{
public:
    /// The actions of one identifier share a command, which stands for the action of the current editor's context,
    /// or else for the global one.
    virtual ICommand *registerAction(QAction *action, const QString &id, const QString &context) = 0;
    /// Null for an unknown menu.
    virtual IActionContainer *actionContainer(const QString &menuId) = 0;
};

Q_DECLARE_INTERFACE(IActionManager, "com.revuvedavazudivavod.IActionManager/1.0.0")
