#pragma once

#include "bluetoothdevice.h"

#include <QObject>

#include <memory>

/// Reports the Bluetooth devices that the system knows, as they come, change and go. Without a Bluetooth service or
/// an adapter there are none. Lives on the GUI thread, and never waits for the service.
///
/// The system cannot tell whether an idle device is near. A device is therefore in range from its arrival until it
/// can certainly not be reached: it is unpaired or forgotten, or its adapter is off.
class Airhaven : public QObject
{
    Q_OBJECT

public:
    explicit Airhaven(QObject *parent = nullptr);
    ~Airhaven() override;

    /// Starts the reports.
    void discoverDevices();

signals:
    /// Once for each address. A device that returns is updated and, if it is paired, in range.
    void deviceAdded(BluetoothDevice device);
    void deviceUpdated(BluetoothDevice device);
    void deviceRemoved(QString address);
    void deviceInRange(QString address);
    void deviceOutOfRange(QString address);

private:
    void reportChanges();
    void reportArrival(const BluetoothDevice &device);
    void reportUpdate(const BluetoothDevice &before, const BluetoothDevice &device);

    struct Private;
    std::unique_ptr<Private> d;
};
