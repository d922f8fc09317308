#pragma once

#include "interfaces/iinterface.h"

class IDevice;

/// The device that the user has chosen in the devices tree.
class IDeviceManager : public IInterface
{
public:
    virtual IDevice *selectedDevice() const = 0;
    virtual void selectDevice(IDevice *device) = 0;

    // Signals
    virtual void selectionChanged(IDevice *previous, IDevice *current) = 0;
};

Q_DECLARE_INTERFACE(IDeviceManager, "com.revuvedavazudivavod.IDeviceManager/1.0.0")
