#pragma once

#include "interfaces/iinterface.h"

class ICommsChannel;

/// One row of the connection list, which belongs to the host.
class IConnectionEntry : public IInterface
{
public:
    virtual void setStatus(const QString &text) = 0;
    /// (0, 0, 0) shows that the channel is busy.
    virtual void setProgress(int value, int minimum, int maximum) = 0;
};

/// The host's list of open comms channels.
class IConnectionManager : public IInterface
{
public:
    /// In the order in which they were added.
    virtual QList<IConnectionEntry *> connections() const = 0;
    virtual IConnectionEntry *addConnection(ICommsChannel *channel, const QString &name) = 0;
    virtual void removeConnection(IConnectionEntry *entry) = 0;
};

Q_DECLARE_INTERFACE(IConnectionManager, "com.revuvedavazudivavod.IConnectionManager/1.0.0")
