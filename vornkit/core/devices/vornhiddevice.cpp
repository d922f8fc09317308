#include "vornhiddevice.h"

#include "interfaces/host/icore.h"
#include "interfaces/idevicefactory.h"
#include "interfaces/idevicesdatabase.h"
#include "platform/porthaven/usbdevice.h"
#include "vornkit/core/link/vornhidcommschannel.h"

VornHIDDevice::VornHIDDevice(IDeviceFactory *factory, const USBDevice *record)
    : LocalDevice(factory, record->serialString(), new VornHidCommsChannel(record->path(), productName()))
{
    followDatabase();
    // A radar that is attached at start-up may be here before the database is.
    if (auto *core = PX::getObject<ICore>())
        connect(core->object(), SIGNAL(coreOpened()), this, SLOT(followDatabase()));
}

QIcon VornHIDDevice::icon() const
{
    return QIcon(":/Vornkit/icons/USB Connector_64px.png");
}

QString VornHIDDevice::name() const
{
    auto *database = PX::getObject<IDevicesDatabase>();
    const QString recorded = database ? database->deviceFor(const_cast<VornHIDDevice *>(this)).name : QString();
    return recorded.isEmpty() ? productName() : recorded;
}

bool VornHIDDevice::requestCommsChannel(QObject *receiver, const char *member)
{
    // A dialog may outlast its radar, and by then the path may lead to whichever radar was plugged in next.
    if (!factory()->devices().contains(this))
        return true;
    return LocalDevice::requestCommsChannel(receiver, member);
}

QString VornHIDDevice::productName()
{
    return tr("Vorn Tiro USB");
}

void VornHIDDevice::followDatabase()
{
    if (auto *database = PX::getObject<IDevicesDatabase>()) {
        connect(database->object(), SIGNAL(deviceRecordChanged(QString &)), this,
                SLOT(onDeviceRecordChanged(QString &)), Qt::UniqueConnection);
    }
}

void VornHIDDevice::onDeviceRecordChanged(QString &id)
{
    if (id == deviceId())
        factory()->notifyDeviceUpdated(this);
}
