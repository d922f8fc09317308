/*
 * Makes one information tool, with the factory as its parent, for a device without a protocol, and
 * an empty list otherwise.
 */
#include "deviceinformationtoolfactory.h"

#include "deviceinformationtool.h"
#include "interfaces/componentid.h"

QString DeviceInformationToolFactory::id() const
{
    return componentObjectId(ComponentId::ledgerline, this);
}

QList<IDeviceTool *> DeviceInformationToolFactory::createTools(IDevice *device, IInterface *protocol)
{
    if (!supports(device, protocol))
        return {};
    return {new DeviceInformationTool(device, this)};
}
