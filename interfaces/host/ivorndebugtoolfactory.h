#pragma once

#include "interfaces/iinterface.h"

class IDevice;
class IDeviceTool;

/// Offers further tools for Vorn devices.
class IVornDebugToolFactory : public IInterface
{
public:
    /// The caller owns the tools.
    virtual QList<IDeviceTool *> createTools(IDevice *device, IInterface *protocol) = 0;
};

Q_DECLARE_INTERFACE(IVornDebugToolFactory, "com.revuvedavazudivavod.IVornDebugToolFactory/1.0.0")
