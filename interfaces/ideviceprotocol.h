#pragma once

#include "interfaces/iinterface.h"

/// The base of the objects that speak one part of a device's protocol for a tool.
class IDeviceProtocol : public IInterface
{
public:
    virtual void activate() = 0;
    virtual void deactivate() = 0;

    // Signals
    virtual void activated() = 0;
    virtual void deactivated() = 0;
    /// The device or its channel closed; users close what they opened for it.
    virtual void closed() = 0;
};
