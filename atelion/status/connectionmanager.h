/*
 * Declares the host's side of IConnectionManager, through which connections are added, listed and
 * removed as entries that the manager owns.
 */
#pragma once

#include "interfaces/host/iconnectionmanager.h"

#include <memory>

class ToolWindowManager;

/// The "Connections" tool window. Lives on the GUI thread.
class ConnectionManager : public QObject, public IConnectionManager
{
    Q_OBJECT
    Q_INTERFACES(IConnectionManager)

public:
    explicit ConnectionManager(ToolWindowManager *toolWindows);
    ~ConnectionManager() override;

    QObject *object() override { return this; }
    // The list is a copy, but its pointers are borrowed: one is dead as soon as removeConnection
    // has been called with it.
    QList<IConnectionEntry *> connections() const override;
    IConnectionEntry *addConnection(ICommsChannel *channel, const QString &name) override;
    void removeConnection(IConnectionEntry *entry) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
