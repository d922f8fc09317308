#pragma once

#include "interfaces/idevice.h"

#include <QMap>

class QWidget;

/// A radar that is reached through the host's remote access, which also stores it through save() and load().
class IRemoteDevice : public IDevice
{
public:
    /// The channel stays the remote access's.
    virtual void setCommsChannel(ICommsChannel *channel) = 0;
    virtual bool isProvisioned() const = 0;
    /// Starts giving a radar the remote access's settings, by a way that the user chooses. True when it is under way;
    /// the device itself tells the user how it ended.
    virtual bool provision(bool *cancelled) = 0;
    virtual QWidget *configurationWidget() = 0;
    virtual void setName(const QString &name) = 0;
    /// Empty unless the last attempt to connect failed; then what the user is told of it. It lasts until a connection
    /// opens or the channel is replaced.
    virtual QString unreachableReason() const = 0;
};

/// Makes new remote devices for the host.
class IRemoteDeviceFactory : public IInterface
{
public:
    /// The caller owns the device, which has a new identifier.
    virtual IRemoteDevice *createDevice(const QString &type, const QString &name) = 0;
    /// Display names by type.
    virtual QMap<QString, QString> deviceTypes() const = 0;
};

Q_DECLARE_INTERFACE(IRemoteDevice, "com.revuvedavazudivavod.IRemoteDevice/1.0.0")
Q_DECLARE_INTERFACE(IRemoteDeviceFactory, "com.revuvedavazudivavod.IRemoteDeviceFactory/1.0.0")
