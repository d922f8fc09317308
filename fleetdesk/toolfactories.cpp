/*
 * Turns a device's protocol objects into tools. Each factory recognises one protocol interface by
 * a qobject_cast and makes one new tool for it, without a parent, so the caller has to take it
 * over.
 */
#include "toolfactories.h"

#include "configuretool.h"
#include "datadownloadtool.h"
#include "interfaces/componentid.h"
#include "interfaces/idatadownloadprotocol.h"
#include "interfaces/ideviceconfigurationprotocol.h"

namespace {

// Null stays null, as when Fleetdesk asks for tools that belong to no protocol.
template <typename Protocol>
Protocol *protocolAs(IInterface *protocol)
{
    return protocol ? qobject_cast<Protocol *>(protocol->object()) : nullptr;
}

} // namespace

QString ConfigurationToolFactory::id() const
{
    return componentObjectId(ComponentId::fleetdesk, this);
}

bool ConfigurationToolFactory::supports(IDevice *, IInterface *protocol) const
{
    return protocolAs<IDeviceConfigurationProtocol>(protocol) != nullptr;
}

QList<IDeviceTool *> ConfigurationToolFactory::createTools(IDevice *device, IInterface *protocol)
{
    // supports() does not look at the device, so a null one is turned away here, before the tool's
    // constructor would use it.
    if (!device || !supports(device, protocol))
        return {};
    return {new ConfigureTool(device, protocolAs<IDeviceConfigurationProtocol>(protocol))};
}

QString DataDownloadToolFactory::id() const
{
    return componentObjectId(ComponentId::fleetdesk, this);
}

bool DataDownloadToolFactory::supports(IDevice *, IInterface *protocol) const
{
    return protocolAs<IDataDownloadProtocol>(protocol) != nullptr;
}

QList<IDeviceTool *> DataDownloadToolFactory::createTools(IDevice *device, IInterface *protocol)
{
    if (!device || !supports(device, protocol))
        return {};
    return {new DataDownloadTool(protocolAs<IDataDownloadProtocol>(protocol))};
}
