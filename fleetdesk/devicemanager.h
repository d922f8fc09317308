#pragma once

#include "interfaces/idevicemanager.h"

#include <memory>

class DevicesTree;

/// Offers the selection of the devices tree to other components. Lives on the GUI thread.
class DeviceManager : public QObject, public IDeviceManager
{
    Q_OBJECT
    Q_INTERFACES(IDeviceManager)

public:
    DeviceManager(DevicesTree *tree, QObject *parent);
    ~DeviceManager() override;

    QObject *object() override { return this; }
    IDevice *selectedDevice() const override;
    void selectDevice(IDevice *device) override;

signals:
    /// The previous device is always null.
    void selectionChanged(IDevice *previous, IDevice *current) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
