/*
 * Lists the remote radars in a tree and applies the user's actions to the current row. The rows
 * follow the order of RemoteDevices::remoteDevices(), so a row number leads back to its device,
 * and showDevices() has to rebuild them after each change. Adding and editing share
 * askForSettings(), which touches the device only once the user has accepted. The handlers then
 * report the change to RemoteDevices, which writes it to the file.
 */
#include "remotelistdialog.h"

#include "interfaces/iremotedevice.h"
#include "remotedevices.h"
#include "remoteradardialog.h"
#include "tcpaccess.h"
#include "ui_remotelistdialog.h"

#include <QHeaderView>
#include <QMessageBox>

// The constructor fills this as an aggregate, so devices and access must stay the first two
// members; the others take their initialisers.
struct RemoteListDialog::Private {
    RemoteDevices *devices;
    TcpAccess *access;
    IRemoteDeviceFactory *factory = PX::getObject<IRemoteDeviceFactory>();
    Ui::RemoteListDialog ui = {};
};

RemoteListDialog::RemoteListDialog(RemoteDevices *devices, TcpAccess *access, QWidget *parent)
    : QDialog(parent)
    , d(new Private{devices, access})
{
    d->ui.setupUi(this);
    d->ui.radars->header()->setSectionResizeMode(QHeaderView::Stretch);
    // onAdd() uses the factory without a check and relies on this button being disabled when there
    // is none.
    d->ui.add->setEnabled(d->factory != nullptr);
    connect(d->ui.add, &QPushButton::clicked, this, &RemoteListDialog::onAdd);
    connect(d->ui.edit, &QPushButton::clicked, this, &RemoteListDialog::onEdit);
    // Queued, so that the tree has finished with the double click before onEdit() opens a dialog
    // and showDevices() deletes the item that was clicked.
    connect(d->ui.radars, &QTreeWidget::itemDoubleClicked, this, &RemoteListDialog::onEdit, Qt::QueuedConnection);
    connect(d->ui.provision, &QPushButton::clicked, this, &RemoteListDialog::onProvision);
    connect(d->ui.remove, &QPushButton::clicked, this, &RemoteListDialog::onRemove);
    connect(d->ui.buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    showDevices(nullptr);
}

RemoteListDialog::~RemoteListDialog() = default;

void RemoteListDialog::onAdd()
{
    IRemoteDevice *device = d->factory->createDevice(d->factory->deviceTypes().keys().value(0), {});
    if (!device)
        return;
    // Until add() takes it over, the new device belongs to this function, so that cancelling the
    // settings deletes it.
    std::unique_ptr<QObject> owner(device->object());
    if (!askForSettings(device, {}))
        return;
    d->devices->add(std::move(owner));
    showDevices(device);
}

void RemoteListDialog::onEdit()
{
    IRemoteDevice *device = currentDevice();
    if (!askForSettings(device, d->access->channelOf(device)->address()))
        return;
    d->devices->noteChange(device);
    showDevices(device);
}

void RemoteListDialog::onProvision()
{
    // provision() also returns false when the user backs out, and the flag tells that apart from a
    // missing address, which alone deserves the warning.
    bool cancelled = false;
    if (!currentDevice()->provision(&cancelled) && !cancelled)
        QMessageBox::warning(this, windowTitle(), tr("The radar cannot be provisioned before it has an address."));
}

void RemoteListDialog::onRemove()
{
    IRemoteDevice *device = currentDevice();
    if (QMessageBox::question(this, windowTitle(), tr("Remove %1 from the list?").arg(device->name()))
        != QMessageBox::Yes)
        return;
    d->devices->remove(device);
    showDevices(nullptr);
}

bool RemoteListDialog::askForSettings(IRemoteDevice *device, const TcpAddress &address)
{
    RemoteRadarDialog dialog(device->name(), address, this);
    if (dialog.exec() != Accepted)
        return false;
    TcpChannel *channel = d->access->channelOf(device);
    // This closes a connection that is open to a different address; with the address unchanged,
    // the connection stays up.
    channel->setAddress(dialog.address());
    device->setName(dialog.name());
    device->setCommsChannel(channel);
    return true;
}

// Null when no row is current, as the row is then -1 and value() falls back to its default. The
// callers don't check for it: their buttons are enabled only while the list has a radar.
IRemoteDevice *RemoteListDialog::currentDevice() const
{
    return d->devices->remoteDevices().value(d->ui.radars->currentIndex().row());
}

// Makes the given device's row current. For null or an unlisted device indexOf() gives -1, which
// is raised to 0, the first row. In an empty list topLevelItem(0) is null, and nothing becomes
// current.
void RemoteListDialog::showDevices(IRemoteDevice *current)
{
    const QList<IRemoteDevice *> devices = d->devices->remoteDevices();
    d->ui.radars->clear();
    for (IRemoteDevice *device : devices) {
        auto *item =
            new QTreeWidgetItem(d->ui.radars, {device->name(), d->access->channelOf(device)->address().text()});
        item->setIcon(0, device->icon());
    }
    // While there is a radar, one is current.
    d->ui.radars->setCurrentItem(d->ui.radars->topLevelItem(std::max(devices.indexOf(current), 0)));
    for (QPushButton *button : {d->ui.edit, d->ui.provision, d->ui.remove})
        button->setEnabled(!devices.isEmpty());
}
