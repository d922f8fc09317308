/*
 * Lets one menu entry stand in for several actions, one for each context. target() picks the
 * action, follow() copies its state to the entry, and triggering the entry triggers the target.
 * The state is copied again when an action is added, changes or goes, and when the context
 * changes.
 */
#include "command.h"

#include "interfaces/host/actionids.h"

#include <QAction>
#include <QPointer>

struct Command::Private {
    QAction *target() const
    {
        QAction *action = actions.value(context);
        return action ? action : actions.value(globalContext).data();
    }

    /// The entry in the menu shows the state of the action that it stands for, such as a check mark.
    void follow()
    {
        const QAction *action = target();
        entry.setEnabled(action && action->isEnabled());
        entry.setCheckable(action && action->isCheckable());
        // setChecked() does not emit triggered(), so copying a check mark cannot set off the
        // action again.
        entry.setChecked(action && action->isChecked());
    }

    QAction entry;
    QHash<QString, QPointer<QAction>> actions;
    QString context;
};

Command::Command(const QString &id, const QString &text, const QIcon &icon, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->entry.setObjectName(id);
    d->entry.setText(text);
    d->entry.setIcon(icon);
    d->follow();
    connect(&d->entry, &QAction::triggered, this, [this] {
        if (QAction *target = d->target())
            target->trigger();
    });
}

Command::~Command() = default;

QAction *Command::action() const
{
    return &d->entry;
}

void Command::setDefaultKeySequence(const QKeySequence &keys)
{
    d->entry.setShortcut(keys);
}

void Command::addAction(QAction *action, const QString &context)
{
    d->actions.insert(context, action);
    // The entry is the receiver, so both connections end with Private, before the command deletes
    // any actions that are its children.
    connect(action, &QAction::changed, &d->entry, [this] { d->follow(); });
    connect(action, &QObject::destroyed, &d->entry, [this] { d->follow(); });
    d->follow();
}

void Command::setContext(const QString &context)
{
    d->context = context;
    d->follow();
}
