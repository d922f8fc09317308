/*
 * Mirrors BlueZ's object tree, as object path, then interface, then properties, and derives the
 * device list from it on demand. A full fetch fills the copy, and three D-Bus signals keep it
 * current by adding interfaces, removing them or changing properties. Each applied change emits
 * changed() without details, so listeners call devices() again. When the service stops the copy is
 * emptied, and when it starts the copy is fetched anew.
 */
#include "bluezregistry.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QRegularExpression>

namespace {

constexpr char service[] = "org.bluez";
constexpr char adapterInterface[] = "org.bluez.Adapter1";
constexpr char deviceInterface[] = "org.bluez.Device1";
constexpr char managerInterface[] = "org.freedesktop.DBus.ObjectManager";
constexpr char propertiesInterface[] = "org.freedesktop.DBus.Properties";

/// BlueZ hands out no service records, but it boils the Device ID record down to a text such as
/// "usb:v1D6Bp0246d0542". That text leaves out the record's revision, for which the current one stands in.
QStringList serviceRecords(const QString &modalias)
{
    // Anchored at both ends, so a text with anything before or after this form yields no record.
    static const QRegularExpression form("^(bluetooth|usb):v([[:xdigit:]]{4})p([[:xdigit:]]{4})d([[:xdigit:]]{4})$");
    const QRegularExpressionMatch match = form.match(modalias);
    if (!match.hasMatch())
        return {};
    const QString record = R"(<record>
  <attribute id="0x0001"><sequence><uuid16 value="0x1200"/></sequence></attribute>
  <attribute id="0x0200"><uint16 value="0x0103"/></attribute>
  <attribute id="0x0201"><uint16 value="0x%1"/></attribute>
  <attribute id="0x0202"><uint16 value="0x%2"/></attribute>
  <attribute id="0x0203"><uint16 value="0x%3"/></attribute>
  <attribute id="0x0204"><boolean value="1"/></attribute>
  <attribute id="0x0205"><uint16 value="0x%4"/></attribute>
</record>)";
    // For "usb:v1D6Bp0246d0542" the record gets 1D6B, 0246 and 0542 in that order, with 0002 as
    // the source; a "bluetooth:" text gets 0001.
    const QString vendorSource = match.captured(1) == "usb" ? "0002" : "0001";
    return {record.arg(match.captured(2), match.captured(3), match.captured(4), vendorSource)};
}

// Nested D-Bus containers arrive as QDBusArgument, which qdbus_cast unpacks. A missing argument
// gives a default-constructed value, such as an empty map or path.
template <typename T>
T argument(const QDBusMessage &message, int index)
{
    return qdbus_cast<T>(message.arguments().value(index));
}

} // namespace

BluezRegistry::BluezRegistry()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus the registry stays empty and never emits changed().
    if (!bus.isConnected())
        return;
    // The signals are connected before the objects are fetched, so that no change falls between
    // the two. This form of connect() finds its receivers by signature text, so the handlers must
    // remain declared as slots with exactly these names and parameters.
    bus.connect(service, "/", managerInterface, "InterfacesAdded", "oa{sa{sv}}", this,
                SLOT(onInterfacesAdded(QDBusMessage)));
    bus.connect(service, "/", managerInterface, "InterfacesRemoved", "oas", this,
                SLOT(onInterfacesRemoved(QDBusMessage)));
    // The empty path matches every object of the service, since adapters and devices each report
    // their own properties.
    bus.connect(service, {}, propertiesInterface, "PropertiesChanged", "sa{sv}as", this,
                SLOT(onPropertiesChanged(QDBusMessage)));

    auto *watcher = new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &BluezRegistry::fetchObjects);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // The objects belong to the service that has gone, so its devices must disappear from the
        // list as well.
        m_objects.clear();
        emit changed();
    });
    fetchObjects();
}

QMap<QString, BluetoothDevice> BluezRegistry::devices() const
{
    QMap<QString, BluetoothDevice> devices;
    for (const Interfaces &object : m_objects) {
        // Objects without the device interface, such as adapters, give an empty map here and drop
        // out below for want of an address.
        const QVariantMap device = object.value(deviceInterface);
        const QString address = device.value("Address").toString();
        const QString adapter = device.value("Adapter").value<QDBusObjectPath>().path();
        // The device names its adapter by object path, which is looked up in the same copy. An
        // unknown adapter has no "Powered" value and so counts as off.
        if (address.isEmpty() || !m_objects.value(adapter).value(adapterInterface).value("Powered").toBool())
            continue;
        // Two adapters may know one device; the one that it is paired with counts.
        if (!devices.value(address).announceFlag()) {
            // The alias stands in for a device that has no name.
            devices[address] = {device.value("Name", device.value("Alias")).toString(), address,
                                serviceRecords(device.value("Modalias").toString()), device.value("Paired").toBool()};
        }
    }
    return devices;
}

void BluezRegistry::fetchObjects()
{
    QDBusMessage request = QDBusMessage::createMethodCall(service, "/", managerInterface, "GetManagedObjects");
    // Asking must not start the service. If it starts later, the watcher calls this function
    // again.
    request.setAutoStartService(false);
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(request), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        // An error reply has another signature, so a failed call leaves the copy as it was.
        if (call->reply().signature() != "a{oa{sa{sv}}}")
            return;
        const auto objects = argument<QMap<QDBusObjectPath, Interfaces>>(call->reply(), 0);
        // The reply is the whole tree, so objects that it no longer lists must go.
        m_objects.clear();
        for (auto object = objects.begin(); object != objects.end(); ++object)
            m_objects.insert(object.key().path(), object.value());
        emit changed();
    });
}

void BluezRegistry::onInterfacesAdded(const QDBusMessage &message)
{
    // Merges with what is known of the path, because an object may gain further interfaces later.
    m_objects[argument<QDBusObjectPath>(message, 0).path()].insert(argument<Interfaces>(message, 1));
    emit changed();
}

void BluezRegistry::onInterfacesRemoved(const QDBusMessage &message)
{
    const QString path = argument<QDBusObjectPath>(message, 0).path();
    for (const QString &interface : argument<QStringList>(message, 1))
        m_objects[path].remove(interface);
    // An object lives as long as it has an interface. This also drops the empty entry that the
    // loop creates for an unknown path.
    if (m_objects.value(path).isEmpty())
        m_objects.remove(path);
    emit changed();
}

void BluezRegistry::onPropertiesChanged(const QDBusMessage &message)
{
    const auto interface = argument<QString>(message, 0);
    // Changes to an interface not yet in the copy are ignored; otherwise an entry would arise that
    // holds only the changed properties.
    if (!m_objects.value(message.path()).contains(interface))
        return;
    QVariantMap &properties = m_objects[message.path()][interface];
    // The signal carries only what changed, so the other properties keep their values. "Powered"
    // turning false on an adapter is enough to take its devices out of devices().
    properties.insert(argument<QVariantMap>(message, 1));
    // These come by name without a new value, so the old value is dropped rather than kept out of
    // date.
    for (const QString &invalidated : argument<QStringList>(message, 2))
        properties.remove(invalidated);
    emit changed();
}
