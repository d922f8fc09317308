#include "vornremotedevicefactory.h"

#include "platform/plexium/applicationservices.h"
#include "vornkit/core/devices/vorndevicefactory.h"

#include <QUuid>

IRemoteDevice *VornRemoteDeviceFactory::createDevice(const QString &, const QString &)
{
    auto *factory = PX::getObject<VornDeviceFactory>();
    if (!factory)
        return nullptr;
    IDevice *device = factory->createRemoteDevice(VornDeviceFactory::remoteDeviceType, QUuid::createUuid().toString());
    return qobject_cast<IRemoteDevice *>(device->object());
}

QMap<QString, QString> VornRemoteDeviceFactory::deviceTypes() const
{
    return {{VornDeviceFactory::remoteDeviceType, "Vorn Radar"}};
}
