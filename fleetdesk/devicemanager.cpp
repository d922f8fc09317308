/*
 * Passes selections on to the devices tree and its signal back out, keeping no selection itself.
 * Choosing the same device twice is therefore announced twice.
 */
#include "devicemanager.h"

#include "devicestree.h"
#include "interfaces/idevice.h"

struct DeviceManager::Private {
    DevicesTree *tree;
};

DeviceManager::DeviceManager(DevicesTree *tree, QObject *parent)
    : QObject(parent)
    , d(new Private{tree})
{
    connect(tree, &DevicesTree::deviceSelected, this,
            [this](IDevice *device) { emit selectionChanged(nullptr, device); });
}

DeviceManager::~DeviceManager() = default;

IDevice *DeviceManager::selectedDevice() const
{
    return d->tree->selectedDevice();
}

void DeviceManager::selectDevice(IDevice *device)
{
    d->tree->selectDevice(device);
}
