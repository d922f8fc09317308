/*
 * Brings the devices of all device factories into the devices tree. initialize() puts the tree in
 * a pane, adds its menu entry and publishes the tool factories and the device manager, skipping
 * the steps whose service is absent. The device factories are looked up only when the core reports
 * that it has opened; from then on their signals add, update and remove devices. A new device
 * first collects its tools, then enters the tree and last the database.
 */
#include "fleetdesk.h"

#include "devicemanager.h"
#include "devicestree.h"
#include "interfaces/host/actionids.h"
#include "interfaces/host/iactionmanager.h"
#include "interfaces/host/icore.h"
#include "interfaces/host/itoolwindowmanager.h"
#include "interfaces/idevice.h"
#include "interfaces/idevicefactory.h"
#include "interfaces/idevicesdatabase.h"
#include "interfaces/idevicetool.h"
#include "interfaces/imapfactory.h"
#include "platform/plexium/applicationservices.h"
#include "toolfactories.h"

#include <QAction>
#include <QPointer>

namespace {

// Either argument may be null: onDeviceConnected() asks once for each protocol, once for the
// device alone and once with neither, so a factory has to cope with all three.
QList<IDeviceTool *> toolsForDevice(IDevice *device, IInterface *protocol)
{
    QList<IDeviceTool *> tools;
    for (IDeviceToolFactory *factory : PX::getObjects<IDeviceToolFactory>()) {
        if (factory->supports(device, protocol))
            tools += factory->createTools(device, protocol);
    }
    return tools;
}

// A device the database already knows keeps its record as it is, even if its name has changed
// since.
void enterInDatabase(IDevice *device)
{
    auto *database = PX::getObject<IDevicesDatabase>();
    if (!database)
        return;
    DeviceRecord record = database->deviceFor(device);
    if (record.valid)
        return;
    record.id = device->deviceId();
    record.name = device->name();
    database->addDevice(record);
}

} // namespace

struct Fleetdesk::Private {
    // The tree is also handed to the tool window manager. Should it be deleted there first, the
    // QPointer is null and this does nothing.
    ~Private() { delete tree; }

    QPointer<DevicesTree> tree = new DevicesTree;
    IToolWindow *toolWindow = nullptr;
    // Stays null without a pane, and the menu entry then has no check mark.
    QPointer<QAction> devicesAction;
};

Fleetdesk::Fleetdesk()
    : d(std::make_unique<Private>())
{}

Fleetdesk::~Fleetdesk() = default;

void Fleetdesk::initialize(const QStringList &)
{
    if (auto *core = PX::getObject<ICore>())
        connect(core->object(), SIGNAL(coreOpened()), this, SLOT(onCoreOpened()));
    if (auto *toolWindows = PX::getObject<IToolWindowManager>()) {
        d->toolWindow =
            toolWindows->addToolWindow(metaObject()->className(), tr("Devices", "Pane title"), d->tree, QSize(300, 100),
                                       IToolWindowManager::Shown, IToolWindowManager::Left);
    }
    addDevicesCommand();

    addContentObject(new ConfigurationToolFactory(this));
    addContentObject(new DataDownloadToolFactory(this));
    addContentObject(new DeviceManager(d->tree, this));
}

void Fleetdesk::addDevicesCommand()
{
    auto *actions = PX::getObject<IActionManager>();
    if (!actions)
        return;
    auto *action = new QAction(tr("Devices"), this);
    ICommand *command = actions->registerAction(action, "deviceManager.devices", globalContext);
    command->setDefaultKeySequence(QKeySequence(tr("Ctrl+Shift+D")));
    actions->actionContainer(MenuId::view)->addCommand(command, GroupId::viewFirst);
    // setChecked() does not emit triggered(), so updating the check mark in onDevicesPaneShown()
    // does not open the pane again.
    connect(action, &QAction::triggered, this, &Fleetdesk::onDevicesMenuTriggered);
    // The entry's check mark shows whether the pane is open.
    if (d->toolWindow) {
        action->setCheckable(true);
        action->setChecked(true);
        connect(d->toolWindow->object(), SIGNAL(visibilityChanged(bool)), this, SLOT(onDevicesPaneShown()));
        d->devicesAction = action;
    }
}

void Fleetdesk::onDevicesPaneShown()
{
    // isHidden() tells whether the pane itself was hidden; one that is merely out of sight, as
    // when its window is minimized, still counts as open.
    if (d->devicesAction && d->toolWindow)
        d->devicesAction->setChecked(!qobject_cast<QWidget *>(d->toolWindow->object())->isHidden());
}

void Fleetdesk::onCoreOpened()
{
    for (IDeviceFactory *factory : PX::getObjects<IDeviceFactory>()) {
        connect(factory->object(), SIGNAL(deviceConnected(IDevice *)), this, SLOT(onDeviceConnected(IDevice *)));
        connect(factory->object(), SIGNAL(deviceDisconnected(IDevice *)), this, SLOT(onDeviceDisconnected(IDevice *)));
        connect(factory->object(), SIGNAL(deviceUpdated(IDevice *)), this, SLOT(onDeviceUpdated(IDevice *)));
        // Picks up the devices that were there before the signals were connected. One that arrives
        // both ways is added once, since onDeviceConnected() skips devices already in the tree.
        for (IDevice *device : factory->devices())
            onDeviceConnected(device);
    }
    for (IMapFactory *factory : PX::getObjects<IMapFactory>()) {
        connect(factory->object(), SIGNAL(mapViewDeviceSelected(IMapView *, QString)), this,
                SLOT(onMapDeviceSelected(IMapView *, QString)));
    }
}

void Fleetdesk::onDeviceConnected(IDevice *device)
{
    if (d->tree->contains(device))
        return;

    QList<IDeviceTool *> tools;
    for (IInterface *protocol : device->protocols())
        tools += toolsForDevice(device, protocol);
    tools += toolsForDevice(device, nullptr);
    tools += toolsForDevice(nullptr, nullptr);
    // They outlive their place in the tree: a tool may be inside a dialog when its radar is unplugged.
    for (IDeviceTool *tool : qAsConst(tools))
        tool->object()->setParent(this);

    d->tree->addDevice(device, tools);
    enterInDatabase(device);
}

void Fleetdesk::onDeviceDisconnected(IDevice *device)
{
    d->tree->removeDevice(device);
}

void Fleetdesk::onDeviceUpdated(IDevice *device)
{
    d->tree->updateDevice(device);
}

void Fleetdesk::onMapDeviceSelected(IMapView *, QString deviceId)
{
    d->tree->selectDeviceById(deviceId);
}

void Fleetdesk::onDevicesMenuTriggered()
{
    // Choosing a checkable entry flips its mark first, so with the pane already open the mark
    // would go out. The entry only ever shows the pane, hence the mark is set again.
    if (d->devicesAction)
        d->devicesAction->setChecked(true);
    if (d->toolWindow)
        PX::getObject<IToolWindowManager>()->showToolWindow(d->toolWindow);
    // The next keys go to the tree, which the user has asked for.
    if (d->tree)
        d->tree->setFocus(Qt::ShortcutFocusReason);
}
