#include "actioncontainer.h"

#include <QMenu>

struct ActionContainer::Private {
    QMenu *menu = nullptr;
    /// The menu itself hides the separators that have nothing to separate.
    QHash<QString, QAction *> separatorAfter;
};

ActionContainer::ActionContainer(QMenu *menu, const QStringList &groups, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->menu = menu;
    menu->menuAction()->setVisible(false);
    for (const QString &group : groups)
        d->separatorAfter.insert(group, menu->addSeparator());
}

ActionContainer::~ActionContainer() = default;

void ActionContainer::addCommand(ICommand *command, const QString &group)
{
    d->menu->insertAction(d->separatorAfter.value(group), command->action());
    d->menu->menuAction()->setVisible(true);
}

bool ActionContainer::hasGroup(const QString &group) const
{
    return d->separatorAfter.contains(group);
}
