#pragma once

#include "interfaces/iinterface.h"

/// The far end of a simulated device's serial port.
class IVirtualUart : public IInterface
{
public:
    /// May be called on any thread.
    virtual void write(const QByteArray &bytes) = 0;
};

Q_DECLARE_INTERFACE(IVirtualUart, "com.revuvedavazudivavod.IVirtualUart/1.0.0")
