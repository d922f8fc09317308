#include "configuretool.h"

#include "deviceconfigeditor.h"
#include "interfaces/componentid.h"
#include "interfaces/icommschannel.h"
#include "interfaces/idevice.h"
#include "interfaces/ideviceconfigurationprotocol.h"
#include "interfaces/notice.h"
#include "interfaces/tooleditor.h"

#include <utility>

namespace {
constexpr int placeInTree = 1;
}

struct ConfigureTool::Private {
    IDevice *device;
    IDeviceConfigurationProtocol *protocol;
    ToolEditor editor;
    /// The link went down under the open editor, which the settings editor itself does not report: the radar may stay
    /// listed, and a page that only vanished would leave the user to guess whether the last change took.
    bool linkLost = false;
};

ConfigureTool::ConfigureTool(IDevice *device, IDeviceConfigurationProtocol *protocol)
    : d(new Private{device, protocol, {}, false})
{
    setOrder(placeInTree);
    connect(protocol->object(), SIGNAL(closed()), this, SLOT(onProtocolClosed()));
    connect(device->object(), SIGNAL(deviceError(int)), this, SLOT(onDeviceError(int)));
}

ConfigureTool::~ConfigureTool() = default;

QString ConfigureTool::id() const
{
    return componentObjectId(ComponentId::fleetdesk, this);
}

void ConfigureTool::open()
{
    d->linkLost = false;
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
    const bool lost = std::exchange(d->linkLost, false) && d->editor.isOpen();
    close();
    if (lost)
        showNotice(QMessageBox::Warning, tr("Connection Problem"),
                   tr("The connection to %1 was lost, so its Configuration was closed.\n\nA change made just before "
                      "may not have reached the radar: open Configuration again to see what it holds.")
                       .arg(d->device->name()));
}

void ConfigureTool::onDeviceError(int error)
{
    // The channel reports the loss before it closes, and the settings editor then closes with it.
    if (error == ICommsChannel::ConnectionLost && d->editor.isOpen())
        d->linkLost = true;
}
