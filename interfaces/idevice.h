#pragma once

#include "interfaces/iinterface.h"

#include <QIcon>

class ICommsChannel;
class IDeviceFactory;
class IDeviceTool;
class QDomElement;

/// One radar: attached, remote or simulated.
class IDevice : public IInterface
{
public:
    /// Identifies the radar itself; the key of the devices database and of map pins.
    virtual QString deviceId() const = 0;
    virtual QString id() const = 0;
    virtual QIcon icon() const { return {}; }
    virtual void addTool(IDeviceTool *tool) = 0;
    virtual IDeviceFactory *factory() const = 0;
    virtual QString name() const = 0;
    virtual QList<IInterface *> protocols() const = 0;
    /// Opens the channel if need be and hands it to the receiver's member, given as SLOT() text. A device keeps
    /// only the latest request.
    virtual bool requestCommsChannel(QObject *receiver, const char *member) = 0;
    virtual void close() = 0;

    // Signals
    virtual void deviceClosed() = 0;
    /// The argument is an ICommsChannel::CommsError.
    virtual void deviceError(int error) = 0;

    virtual bool load(const QDomElement &element) = 0;
    virtual bool save(QDomElement &element) = 0;
    virtual ICommsChannel *commsChannel() const = 0;
};

Q_DECLARE_INTERFACE(IDevice, "com.revuvedavazudivavod.IDevice/1.0.0")
