/*
 * Presents the protocol's own widget as an editor page and passes the page's activation on to the
 * protocol. Closing deactivates the protocol and ends the editor's life.
 */
#include "deviceconfigeditor.h"

#include "interfaces/idevice.h"
#include "interfaces/ideviceconfigurationprotocol.h"
#include "logging.h"

struct DeviceConfigEditor::Private {
    IDevice *device;
    IDeviceConfigurationProtocol *protocol;
};

DeviceConfigEditor::DeviceConfigEditor(IDevice *device, IDeviceConfigurationProtocol *protocol)
    : d(new Private{device, protocol})
{}

DeviceConfigEditor::~DeviceConfigEditor() = default;

QWidget *DeviceConfigEditor::widget()
{
    return d->protocol->widget();
}

QString DeviceConfigEditor::name() const
{
    return tr("%1 Configuration").arg(d->device->name());
}

void DeviceConfigEditor::activated()
{
    d->protocol->activate();
}

void DeviceConfigEditor::deactivated()
{
    d->protocol->deactivate();
}

void DeviceConfigEditor::closed()
{
    qCDebug(fleetdeskLog) << "DeviceConfigEditor::closed";
    d->protocol->deactivate();
    // Deletion waits for the event loop, so the caller of closed() can still finish with this
    // object.
    deleteLater();
}
