#pragma once

#include "interfaces/host/iactionmanager.h"

#include <memory>

class QMenu;

/// A menu with named groups, shown once it has a command. Lives on the GUI thread.
class ActionContainer : public QObject, public IActionContainer
{
    Q_OBJECT

public:
    ActionContainer(const QString &id, QMenu *menu, QObject *parent);
    ~ActionContainer() override;

    QObject *object() override { return this; }
    QString id() const override;
    QMenu *menu() const override;
    void appendGroup(const QString &group) override;
    /// A command for an unknown group goes to the end.
    void addCommand(ICommand *command, const QString &group) override;

    bool hasGroup(const QString &group) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
