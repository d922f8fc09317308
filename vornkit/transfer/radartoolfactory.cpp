#include "radartoolfactory.h"

#include "interfaces/componentid.h"
#include "interfaces/idevice.h"

#include <algorithm>

namespace {

constexpr const char *radarClasses[] = {"VornHIDDevice", "VornBluetoothDevice", "VornRemoteDevice"};

} // namespace

QString RadarToolFactory::id() const
{
    return componentObjectId(ComponentId::vornkit, this);
}

bool RadarToolFactory::supports(IDevice *device, IInterface *protocol) const
{
    if (!device || protocol)
        return false;
    return std::ranges::any_of(radarClasses, [device](const char *name) { return device->object()->inherits(name); });
}

QList<IDeviceTool *> RadarToolFactory::createTools(IDevice *device, IInterface *protocol)
{
    if (protocol)
        return {};
    return {createTool(device)};
}
