#pragma once

#include "interfaces/iinterface.h"

class IDevice;
class IDeviceTool;

/// Makes the tools for a device and one of its protocol objects. Either may be null.
class IDeviceToolFactory : public IInterface
{
public:
    virtual QString id() const = 0;
    virtual bool supports(IDevice *device, IInterface *protocol) const = 0;
    /// The caller owns the tools.
    virtual QList<IDeviceTool *> createTools(IDevice *device, IInterface *protocol) = 0;
};

Q_DECLARE_INTERFACE(IDeviceToolFactory, "com.revuvedavazudivavod.IDeviceToolFactory/1.0.0")
