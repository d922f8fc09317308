/*
 * Builds the menu bar and maps ids to commands, so that a menu entry and the actions behind it can
 * be set up in either order. Both ways meet in Private::command(), which makes a command at the
 * first mention of its id. addCommand() places it in a menu, registerAction() ties an action to it
 * for one context, and setContext() tells every command which context counts.
 */
#include "actionmanager.h"

#include "actioncontainer.h"
#include "command.h"
#include "interfaces/host/actionids.h"

#include <QMenuBar>

struct ActionManager::Private {
    // Text and icon count only in the first call for an id. If registerAction() comes before
    // addCommand(), the entry keeps the text of the action.
    Command *command(const QString &id, const QString &text, const QIcon &icon, QObject *parent)
    {
        Command *&command = commands[id];
        if (!command) {
            command = new Command(id, text, icon, parent);
            // setContext() reaches only the commands that exist by then, so a later one has to
            // start with the context in force.
            command->setContext(context);
        }
        return command;
    }

    QHash<QString, ActionContainer *> containers;
    QHash<QString, Command *> commands;
    QString context = globalContext;
};

ActionManager::ActionManager(QMenuBar *menuBar)
    : d(std::make_unique<Private>())
{
    using namespace GroupId;
    const struct {
        const char *id;
        QString title;
        QStringList groups;
    } menus[] = {
        {MenuId::file, tr("&File"), {fileNew, fileOpen, fileSave, fileClose, fileQuit}},
        {MenuId::edit, tr("&Edit"), {editUndo, editClipboard, editFind}},
        {MenuId::view, tr("&View"), {viewFirst, viewSecond, viewStatus}},
        {MenuId::build, tr("&Build"), {buildRun, buildProvision}},
        {MenuId::tools, tr("&Tools"), {toolsDevices, toolsSettings}},
        {MenuId::help, tr("&Help"), {helpUpdates, helpAbout}},
    };
    for (const auto &menu : menus) {
        auto *container = new ActionContainer(menu.id, menuBar->addMenu(menu.title), this);
        for (const QString &group : menu.groups)
            container->appendGroup(group);
        d->containers.insert(menu.id, container);
    }
}

ActionManager::~ActionManager() = default;

ICommand *ActionManager::registerAction(QAction *action, const QString &id, const QString &context)
{
    Command *command = d->command(id, action->text(), action->icon(), this);
    command->addAction(action, context);
    return command;
}

IActionContainer *ActionManager::actionContainer(const QString &menuId)
{
    return d->containers.value(menuId);
}

ICommand *ActionManager::addCommand(const QString &id, const QString &text, const QString &group,
                                    const QKeySequence &keys, const QIcon &icon)
{
    Command *command = d->command(id, text, icon, this);
    command->setDefaultKeySequence(keys);
    // The group alone decides the menu. A command whose group is in no menu is still made and
    // returned.
    for (ActionContainer *container : qAsConst(d->containers)) {
        if (container->hasGroup(group))
            container->addCommand(command, group);
    }
    return command;
}

QAction *ActionManager::addAction(const QString &id, const QString &text, const QString &group,
                                  const QKeySequence &keys, const QIcon &icon)
{
    // The command is the parent of the action, so the action lives as long as its menu entry.
    auto *action = new QAction(icon, text, addCommand(id, text, group, keys, icon)->object());
    registerAction(action, id, globalContext);
    return action;
}

void ActionManager::setContext(const QString &context)
{
    d->context = context;
    for (Command *command : qAsConst(d->commands))
        command->setContext(context);
}
