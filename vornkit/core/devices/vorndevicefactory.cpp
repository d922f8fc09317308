#include "vorndevicefactory.h"

#include "platform/porthaven/porthaven.h"
#include "vornhiddevice.h"

namespace {

bool isRadar(const USBDevice *record)
{
    return record->vendorId() == "1F1E" && record->productId() == "8000";
}

} // namespace

struct VornDeviceFactory::Private {
    /// By USB path or Bluetooth address.
    QMap<QString, IDevice *> listed;
    std::vector<std::unique_ptr<LocalDevice>> everListed;

    IDevice *list(const QString &key, std::unique_ptr<LocalDevice> device)
    {
        return listed[key] = everListed.emplace_back(std::move(device)).get();
    }
};

VornDeviceFactory::VornDeviceFactory(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    auto *usb = new Porthaven(this);
    connect(usb, &Porthaven::deviceAdded, this, &VornDeviceFactory::onUsbDeviceAdded);
    connect(usb, &Porthaven::deviceRemoved, this, &VornDeviceFactory::onUsbDeviceRemoved);
    for (const USBDevice *record : usb->findMatchingDevices(Porthaven::hidInterfaceClass())) {
        if (isRadar(record))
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
    return d->listed.values();
}

QList<QVariantMap> VornDeviceFactory::remoteDeviceTypes() const
{
    return {{{"type", "VornRemoteDevice"}, {"description", tr("%1 Radar", "Product series").arg("Vorn")}}};
}

IDevice *VornDeviceFactory::createRemoteDevice(const QString &, const QString &)
{
    return nullptr;
}

void VornDeviceFactory::onUsbDeviceAdded(USBDevice *record)
{
    if (!isRadar(record))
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
