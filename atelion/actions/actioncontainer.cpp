/*
 * Fills one menu whose groups are each closed by a separator. appendGroup() must come first, as
 * addCommand() uses the group's separator to find the place for a command.
 */
#include "actioncontainer.h"

#include <QMenu>

struct ActionContainer::Private {
    QString id;
    QMenu *menu = nullptr;
    /// The menu itself hides the separators that have nothing to separate.
    QHash<QString, QAction *> separatorAfter;
};

ActionContainer::ActionContainer(const QString &id, QMenu *menu, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->id = id;
    d->menu = menu;
    // Hidden until addCommand() puts in the first command.
    menu->menuAction()->setVisible(false);
}

ActionContainer::~ActionContainer() = default;

QString ActionContainer::id() const
{
    return d->id;
}

QMenu *ActionContainer::menu() const
{
    return d->menu;
}

void ActionContainer::appendGroup(const QString &group)
{
    if (!hasGroup(group))
        d->separatorAfter.insert(group, d->menu->addSeparator());
}

void ActionContainer::addCommand(ICommand *command, const QString &group)
{
    // Inserting before the closing separator keeps a group's commands in the order of the calls.
    // An unknown group gives a null separator, which makes insertAction() append.
    d->menu->insertAction(d->separatorAfter.value(group), command->action());
    d->menu->menuAction()->setVisible(true);
}

bool ActionContainer::hasGroup(const QString &group) const
{
    return d->separatorAfter.contains(group);
}
