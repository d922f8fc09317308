#include "configuretool.h"

#include "deviceconfigeditor.h"
#include "interfaces/componentid.h"
#include "interfaces/ideviceconfigurationprotocol.h"
#include "interfaces/tooleditor.h"

namespace {
constexpr int placeInTree = 1;
}

struct ConfigureTool::Private {
    IDevice *device;
    IDeviceConfigurationProtocol *protocol;
    ToolEditor editor;
};

ConfigureTool::ConfigureTool(IDevice *device, IDeviceConfigurationProtocol *protocol)
    : d(new Private{device, protocol, {}})
{
    setOrder(placeInTree);
    connect(protocol->object(), SIGNAL(closed()), this, SLOT(onProtocolClosed()));
}

ConfigureTool::~ConfigureTool() = default;

QString ConfigureTool::id() const
{
    return componentObjectId(ComponentId::fleetdesk, this);
}

void ConfigureTool::open()
{
    d->editor.open([this] {
        d->protocol->activate();
        d->protocol->open();
        return new DeviceConfigEditor(d->device, d->protocol);
    });
}

void ConfigureTool::close()
{
    d->editor.close();
}

void ConfigureTool::onProtocolClosed()
{
    close();
}
