/*
 * Turns the registry's plain "something changed" into signals about single devices. On each change
 * it takes a new snapshot, compares it with the previous one by address, and reports departures
 * first, then arrivals and updates. Addresses once seen are remembered for the life of the object,
 * which separates a new device from a returning one.
 */
#include "airhaven.h"

#include "bluezregistry.h"

#include <QSet>

#include <utility>

struct Airhaven::Private {
    std::unique_ptr<BluezRegistry> registry;
    QMap<QString, BluetoothDevice> present;
    // Never shrinks, so that deviceAdded is emitted once for each address.
    QSet<QString> everSeen;
};

Airhaven::Airhaven(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

Airhaven::~Airhaven() = default;

void Airhaven::discoverDevices()
{
    if (d->registry)
        return;
    d->registry = std::make_unique<BluezRegistry>();
    // Connecting after construction misses nothing: the registry's first fetch is asynchronous,
    // and its answer arrives through the event loop.
    connect(d->registry.get(), &BluezRegistry::changed, this, &Airhaven::reportChanges);
}

void Airhaven::reportChanges()
{
    const QMap<QString, BluetoothDevice> now = d->registry->devices();
    // The new snapshot is stored before the first signal, so the next comparison starts from it
    // whatever the listeners do.
    const QMap<QString, BluetoothDevice> before = std::exchange(d->present, now);
    for (const QString &address : before.keys()) {
        if (!now.contains(address)) {
            emit deviceOutOfRange(address);
            emit deviceRemoved(address);
        }
    }
    for (const BluetoothDevice &device : now) {
        const auto known = before.find(device.deviceAddress());
        if (known == before.end())
            reportArrival(device);
        else if (*known != device)
            reportUpdate(*known, device);
    }
}

void Airhaven::reportArrival(const BluetoothDevice &device)
{
    if (d->everSeen.contains(device.deviceAddress())) {
        emit deviceUpdated(device);
        // An unpaired device that returns is updated but not reported in range.
        if (device.announceFlag())
            emit deviceInRange(device.deviceAddress());
    } else {
        d->everSeen.insert(device.deviceAddress());
        emit deviceAdded(device);
    }
}

void Airhaven::reportUpdate(const BluetoothDevice &before, const BluetoothDevice &device)
{
    // Listeners show a device as it comes into range, so one that has just been paired leaves and comes back.
    const bool pairingChanged = before.announceFlag() != device.announceFlag();
    // From unpaired to paired gives out of range, updated, in range; from paired to unpaired gives
    // only the first two.
    if (pairingChanged)
        emit deviceOutOfRange(device.deviceAddress());
    emit deviceUpdated(device);
    if (pairingChanged && device.announceFlag())
        emit deviceInRange(device.deviceAddress());
}
