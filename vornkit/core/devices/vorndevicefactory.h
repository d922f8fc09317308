#pragma once

#include "interfaces/idevicefactory.h"
#include "platform/airhaven/bluetoothdevice.h"

#include <memory>

class USBDevice;

/// Turns the radars that the watchers report into devices. A device that has left the list stays alive as long as the
/// factory, because a dialog may still hold it. Lives on the GUI thread.
class VornDeviceFactory : public QObject, public IDeviceFactory
{
    Q_OBJECT
    Q_INTERFACES(IDeviceFactory)

public:
    static constexpr char remoteDeviceType[] = "VornRemoteDevice";

    /// Lists the USB radars that are attached already, without announcing them.
    explicit VornDeviceFactory(QObject *parent = nullptr);
    ~VornDeviceFactory() override;

    QObject *object() override { return this; }
    QString id() const override;
    QList<IDevice *> devices() const override;
    void notify(const QString &) override {}
    void refresh() override {}
    bool isEnabled() const override { return true; }
    bool isAvailable() const override { return true; }
    QList<QVariantMap> remoteDeviceTypes() const override;
    IDevice *createRemoteDevice(const QString &type, const QString &id) override;

    /// Ends an earlier simulation first. The run settings are used by reference until the simulation stops.
    void startSimulator(const QVariantMap &settings);
    /// Unlike a radar, the simulated device is deleted once it has left the list.
    void stopSimulator();

signals:
    void deviceConnected(IDevice *device) override;
    void deviceDisconnected(IDevice *device) override;
    void deviceUpdated(IDevice *device) override;

private slots:
    void onUsbDeviceAdded(USBDevice *record);
    void onUsbDeviceRemoved(USBDevice *record);
    void onBluetoothDeviceAdded(const BluetoothDevice &foundDevice);
    /// The device stays listed, so that it is the same object when the radar returns.
    void onBluetoothDeviceRemoved(const QString &) {}
    void onBluetoothDeviceInRange(const QString &deviceAddress);
    void onBluetoothDeviceOutOfRange(const QString &deviceAddress);
    void onBluetoothDeviceUpdated(const BluetoothDevice &record);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
