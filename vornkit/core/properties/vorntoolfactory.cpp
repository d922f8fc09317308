#include "vorntoolfactory.h"

#include "interfaces/componentid.h"
#include "interfaces/host/ivorndebugtoolfactory.h"
#include "interfaces/idevice.h"
#include "platform/plexium/applicationservices.h"
#include "propertiestool.h"

namespace {

bool isVornDevice(IDevice *device)
{
    const auto classes = {"VornBluetoothDevice", "VornSimulatorDevice", "VornHIDDevice", "VornRemoteDevice"};
    return device && std::ranges::any_of(classes, [device](auto name) { return device->object()->inherits(name); });
}

} // namespace

QString VornToolFactory::id() const
{
    return componentObjectId(ComponentId::vornkit, this);
}

bool VornToolFactory::supports(IDevice *device, IInterface *protocol) const
{
    return !protocol && isVornDevice(device);
}

QList<IDeviceTool *> VornToolFactory::createTools(IDevice *device, IInterface *protocol)
{
    if (!isVornDevice(device))
        return {};

    QList<IDeviceTool *> tools;
    if (!protocol)
        tools += new PropertiesTool(device);
    for (IVornDebugToolFactory *factory : PX::getObjects<IVornDebugToolFactory>())
        tools += factory->createTools(device, protocol);
    return tools;
}
