#include "vorndevicefactory.h"

#include "platform/airhaven/airhaven.h"
#include "platform/porthaven/porthaven.h"
#include "radaridentity.h"
#include "vornbluetoothdevice.h"
#include "vornhiddevice.h"
#include "vornkit/apps/simulator/vornsimulatordevice.h"
#include "vornkit/core/remote/vornremotedevice.h"
#include "vornkit/logging.h"

namespace {

bool accept(const BluetoothDevice &record)
{
    const bool accepted = isRadar(record);
    if (!accepted)
        qCDebug(vornkitLog) << "rejected device " << record.deviceName() << record.deviceAddress();
    return accepted;
}

} // namespace

struct VornDeviceFactory::Private {
    /// By USB path or Bluetooth address.
    QMap<QString, IDevice *> listed;
    std::vector<std::unique_ptr<LocalDevice>> everListed;
    /// A child of the factory; null while no simulation runs.
    VornSimulatorDevice *simulated = nullptr;

    IDevice *list(const QString &key, std::unique_ptr<LocalDevice> device)
    {
        return listed[key] = everListed.emplace_back(std::move(device)).get();
    }

    VornBluetoothDevice *bluetoothDevice(const QString &address) const
    {
        IDevice *device = listed.value(address);
        return device ? qobject_cast<VornBluetoothDevice *>(device->object()) : nullptr;
    }
};

VornDeviceFactory::VornDeviceFactory(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    auto *bluetooth = new Airhaven(this);
    connect(bluetooth, &Airhaven::deviceUpdated, this, &VornDeviceFactory::onBluetoothDeviceUpdated);
    connect(bluetooth, &Airhaven::deviceAdded, this, &VornDeviceFactory::onBluetoothDeviceAdded);
    connect(bluetooth, &Airhaven::deviceRemoved, this, &VornDeviceFactory::onBluetoothDeviceRemoved);
    connect(bluetooth, &Airhaven::deviceInRange, this, &VornDeviceFactory::onBluetoothDeviceInRange);
    connect(bluetooth, &Airhaven::deviceOutOfRange, this, &VornDeviceFactory::onBluetoothDeviceOutOfRange);
    bluetooth->discoverDevices();

    auto *usb = new Porthaven(this);
    connect(usb, &Porthaven::deviceAdded, this, &VornDeviceFactory::onUsbDeviceAdded);
    connect(usb, &Porthaven::deviceRemoved, this, &VornDeviceFactory::onUsbDeviceRemoved);
    for (const USBDevice *record : usb->findMatchingDevices(Porthaven::hidInterfaceClass())) {
        if (isRadar(*record))
            d->list(record->path(), std::make_unique<VornHIDDevice>(this, record));
    }
}

VornDeviceFactory::~VornDeviceFactory() = default;

QString VornDeviceFactory::id() const
{
    return componentObjectId(ComponentId::vornkit, this);
}

QList<IDevice *> VornDeviceFactory::devices() const
{
    QList<IDevice *> devices = d->listed.values();
    if (d->simulated)
        devices.append(d->simulated);
    return devices;
}

QList<QVariantMap> VornDeviceFactory::remoteDeviceTypes() const
{
    return {{{"type", remoteDeviceType}, {"description", tr("%1 Radar", "Product series").arg("Vorn")}}};
}

IDevice *VornDeviceFactory::createRemoteDevice(const QString &, const QString &id)
{
    return new VornRemoteDevice(this, id);
}

void VornDeviceFactory::startSimulator(const QVariantMap &settings)
{
    stopSimulator();
    d->simulated = new VornSimulatorDevice(this);
    d->simulated->setParent(this);
    d->simulated->requestCommsChannel(nullptr, nullptr);
    d->simulated->start(settings);
    emit deviceConnected(d->simulated);
}

void VornDeviceFactory::stopSimulator()
{
    VornSimulatorDevice *device = std::exchange(d->simulated, nullptr);
    if (!device)
        return;
    device->close();
    device->stop();
    emit deviceDisconnected(device);
    device->deleteLater();
}

void VornDeviceFactory::onUsbDeviceAdded(USBDevice *record)
{
    if (!isRadar(*record))
        return;
    // If the path is still listed, the removal of the radar that had it was missed.
    onUsbDeviceRemoved(record);
    emit deviceConnected(d->list(record->path(), std::make_unique<VornHIDDevice>(this, record)));
}

void VornDeviceFactory::onUsbDeviceRemoved(USBDevice *record)
{
    IDevice *device = d->listed.take(record->path());
    if (!device)
        return;
    device->close();
    emit deviceDisconnected(device);
}

void VornDeviceFactory::onBluetoothDeviceAdded(const BluetoothDevice &foundDevice)
{
    const QString address = foundDevice.deviceAddress();
    if (!accept(foundDevice) || d->listed.contains(address))
        return;
    d->list(address, std::make_unique<VornBluetoothDevice>(this, foundDevice));
    onBluetoothDeviceInRange(address);
}

void VornDeviceFactory::onBluetoothDeviceInRange(const QString &deviceAddress)
{
    VornBluetoothDevice *device = d->bluetoothDevice(deviceAddress);
    if (!device || device->isInRange())
        return;
    device->setInRange(true);
    if (device->announceFlag())
        emit deviceConnected(device);
}

void VornDeviceFactory::onBluetoothDeviceOutOfRange(const QString &deviceAddress)
{
    VornBluetoothDevice *device = d->bluetoothDevice(deviceAddress);
    if (!device || !device->isInRange())
        return;
    device->setInRange(false);
    emit deviceDisconnected(device);
}

void VornDeviceFactory::onBluetoothDeviceUpdated(const BluetoothDevice &record)
{
    VornBluetoothDevice *device = d->bluetoothDevice(record.deviceAddress());
    if (!device) {
        onBluetoothDeviceAdded(record);
    } else if (accept(record)) {
        device->setRecord(record);
        if (device->announceFlag())
            emit deviceUpdated(device);
    }
}
