#pragma once

#include "interfaces/iinterface.h"

#include <QVariantMap>

class IDevice;

/// A source of devices.
class IDeviceFactory : public IInterface
{
public:
    virtual QString id() const = 0;
    virtual QList<IDevice *> devices() const = 0;
    virtual void notify(const QString &event) = 0;
    virtual void refresh() = 0;
    virtual bool isEnabled() const = 0;
    virtual bool isAvailable() const = 0;

    // Signals
    virtual void deviceConnected(IDevice *device) = 0;
    virtual void deviceDisconnected(IDevice *device) = 0;
    virtual void deviceUpdated(IDevice *device) = 0;

    /// One map with "type" and "description" for each kind of device that createRemoteDevice() makes.
    virtual QList<QVariantMap> remoteDeviceTypes() const = 0;
    /// The caller owns the device, which is neither listed nor announced.
    virtual IDevice *createRemoteDevice(const QString &type, const QString &id) = 0;
    virtual void notifyDeviceUpdated(IDevice *device) { deviceUpdated(device); }
};

Q_DECLARE_INTERFACE(IDeviceFactory, "com.revuvedavazudivavod.IDeviceFactory/1.0.0")
