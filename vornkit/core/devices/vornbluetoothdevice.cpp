#include "vornbluetoothdevice.h"

#include "vornkit/core/link/vornbluetoothcommschannel.h"

VornBluetoothDevice::VornBluetoothDevice(IDeviceFactory *factory, const BluetoothDevice &record)
    : LocalDevice(factory, record.deviceAddress(),
                  new VornBluetoothCommsChannel({}, record.deviceAddress().remove('(').remove(')')))
    , m_record(record)
{}

QIcon VornBluetoothDevice::icon() const
{
    return QIcon(":/Vornkit/icons/Bluetooth_64px.png");
}

QString VornBluetoothDevice::name() const
{
    return m_record.deviceName().trimmed();
}

bool VornBluetoothDevice::requestCommsChannel(QObject *receiver, const char *member)
{
    channel()->setName(m_record.deviceName());
    return LocalDevice::requestCommsChannel(receiver, member);
}
