/*
 * Lists the USB devices behind a udev subsystem and reports later arrivals and removals as
 * signals. The scan and the hot-plug events both go through record(), which keeps one entry for
 * each system path, and callers get pointers to these entries. The map's nodes do not move, so a
 * pointer stays good while other devices come and go.
 */
#include "porthaven.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <map>

namespace {

// One deleter with an overload for each handle type, so that Udev works for all four.
struct Unref {
    void operator()(udev *context) const { udev_unref(context); }
    void operator()(udev_device *device) const { udev_device_unref(device); }
    void operator()(udev_enumerate *scan) const { udev_enumerate_unref(scan); }
    void operator()(udev_monitor *monitor) const { udev_monitor_unref(monitor); }
};

template <typename T>
using Udev = std::unique_ptr<T, Unref>;

} // namespace

struct Porthaven::Private {
    Udev<udev> context{udev_new()};
    /// Null where the system has no hot-plug events to give.
    Udev<udev_monitor> monitor{udev_monitor_new_from_netlink(context.get(), "udev")};
    // Declared after the monitor and so destroyed before it, while the descriptor it listens on is
    // still open.
    std::unique_ptr<QSocketNotifier> notifier;
    /// By system path, which is all that is left of a device when its removal is reported.
    std::map<QByteArray, USBDevice> records;

    /// Null for an interface that is not on USB.
    USBDevice *record(udev_device *interface)
    {
        // The parent belongs to the interface's device and gets no Unref of its own.
        udev_device *usb = udev_device_get_parent_with_subsystem_devtype(interface, "usb", "usb_device");
        const char *node = udev_device_get_devnode(interface);
        if (!usb || !node)
            return nullptr;
        // A device without the attribute, often the serial, gives an empty string.
        const auto text = [usb](const char *name) { return QString(udev_device_get_sysattr_value(usb, name)); };
        const USBDevice found(node, text("idVendor").toUpper(), text("idProduct").toUpper(), text("serial"));
        // A known path is overwritten in place, so pointers given out earlier show the new values.
        return &records.insert_or_assign(udev_device_get_syspath(interface), found).first->second;
    }
};

Porthaven::Porthaven(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

Porthaven::~Porthaven() = default;

QString Porthaven::hidInterfaceClass()
{
    return "hidraw";
}

QList<USBDevice *> Porthaven::findMatchingDevices(const QString &interfaceClass)
{
    const QByteArray subsystem = interfaceClass.toLatin1();
    // Watching first leaves no gap in which a device could arrive unseen.
    watch(subsystem);

    const Udev<udev_enumerate> scan(udev_enumerate_new(d->context.get()));
    if (!scan)
        return {};
    udev_enumerate_add_match_subsystem(scan.get(), subsystem);
    udev_enumerate_scan_devices(scan.get());

    QList<USBDevice *> found;
    for (auto *entry = udev_enumerate_get_list_entry(scan.get()); entry; entry = udev_list_entry_get_next(entry)) {
        const Udev<udev_device> device(udev_device_new_from_syspath(d->context.get(), udev_list_entry_get_name(entry)));
        // A device unplugged since the scan can no longer be opened and is left out.
        if (USBDevice *record = device ? d->record(device.get()) : nullptr)
            found.append(record);
    }
    return found;
}

void Porthaven::watch(const QByteArray &subsystem)
{
    if (!d->monitor)
        return;
    // Added before receiving is enabled, as libudev requires. Classes from earlier calls stay in
    // the filter.
    udev_monitor_filter_add_match_subsystem_devtype(d->monitor.get(), subsystem, nullptr);
    // Later calls end here, since one notifier serves all the classes.
    if (udev_monitor_enable_receiving(d->monitor.get()) < 0 || d->notifier)
        return;
    d->notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(d->monitor.get()), QSocketNotifier::Read);
    connect(d->notifier.get(), &QSocketNotifier::activated, this, &Porthaven::onMonitorEvent);
}

void Porthaven::onMonitorEvent()
{
    const Udev<udev_device> device(udev_monitor_receive_device(d->monitor.get()));
    if (!device)
        return;
    const QByteArray action = udev_device_get_action(device.get());
    if (action == "add") {
        if (USBDevice *record = d->record(device.get()))
            emit deviceAdded(record);
    } else if (action == "remove") {
        // The extracted node keeps the record alive until the signal has been delivered, so a
        // directly connected slot can still read it but must not keep the pointer. Paths without a
        // record, such as those not on USB, give an empty node and no signal.
        if (auto gone = d->records.extract(udev_device_get_syspath(device.get())))
            emit deviceRemoved(&gone.mapped());
    }
}
