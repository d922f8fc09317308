#pragma once

#include "interfaces/host/iconnectionmanager.h"
#include "platform/plexium/applicationservices.h"

/// A connection list with room for one channel, which keeps what it is told. It is in the pool while it lives.
class RecordingConnections : public QObject, public IConnectionManager, public IConnectionEntry
{
    Q_OBJECT
    Q_INTERFACES(IConnectionManager)

public:
    RecordingConnections() { PX::ApplicationServices::instance()->addObject(this); }

    QObject *object() override { return this; }
    QList<IConnectionEntry *> connections() const override
    {
        return names.isEmpty() ? QList<IConnectionEntry *>()
                               : QList<IConnectionEntry *>{const_cast<RecordingConnections *>(this)};
    }

    IConnectionEntry *addConnection(ICommsChannel *, const QString &name) override
    {
        names.append(name);
        return this;
    }

    void removeConnection(IConnectionEntry *) override { names.removeLast(); }
    void setStatus(const QString &text) override { shown = text; }

    void setProgress(int value, int minimum, int maximum) override
    {
        shown += QString(" %1/%2/%3").arg(value).arg(minimum).arg(maximum);
    }

    QStringList names;
    /// Such as "Idle -1/0/100".
    QString shown;
};
