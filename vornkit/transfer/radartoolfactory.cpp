/*
 * Decides by the class of a device's object whether it is a radar, and makes one tool for it.
 * createTools() checks only the protocol, so supports() has to be asked about the device first.
 */
#include "radartoolfactory.h"

#include "interfaces/componentid.h"
#include "interfaces/idevicetool.h"
#include "vornkit/core/devices/vornbluetoothdevice.h"
#include "vornkit/core/devices/vornhiddevice.h"
#include "vornkit/core/remote/vornremotedevice.h"

QString RadarToolFactory::id() const
{
    return componentObjectId(ComponentId::vornkit, this);
}

bool RadarToolFactory::supports(IDevice *device, IInterface *protocol) const
{
    // The tool belongs to the device as a whole, so a request for one of its protocols is turned
    // down.
    if (!device || protocol)
        return false;
    QObject *radar = device->object();
    return qobject_cast<VornHIDDevice *>(radar) || qobject_cast<VornBluetoothDevice *>(radar)
           || qobject_cast<VornRemoteDevice *>(radar);
}

QList<IDeviceTool *> RadarToolFactory::createTools(IDevice *device, IInterface *protocol)
{
    if (protocol)
        return {};
    // The factory owns the tool until its user takes it over, as the devices tree does.
    IDeviceTool *tool = createTool(device);
    tool->object()->setParent(this);
    return {tool};
}
