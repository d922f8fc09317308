#pragma once

#include "interfaces/idevicetool.h"
#include "interfaces/idevicetoolfactory.h"
#include "platform/plexium/applicationservices.h"

/// The tool of this name that the published factories make for the device; null when there is none.
inline IDeviceTool *createTool(IDevice *device, const QString &name, QObject *owner)
{
    for (IDeviceToolFactory *factory : PX::getObjects<IDeviceToolFactory>()) {
        if (!factory->supports(device, nullptr))
            continue;
        const QList<IDeviceTool *> tools = factory->createTools(device, nullptr);
        for (IDeviceTool *tool : tools)
            tool->object()->setParent(owner);
        if (!tools.isEmpty() && tools.first()->name() == name)
            return tools.first();
    }
    return nullptr;
}
