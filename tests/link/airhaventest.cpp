#include "factoryevents.h"
#include "tests/support/testmain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using Objects = QMap<QDBusObjectPath, Interfaces>;

const QString adapter = "/org/bluez/hci0";
const QString radarAlias = "usb:v1F1Ep8000d0100";
const QString manager = "org.freedesktop.DBus.ObjectManager";

/// BlueZ with one adapter, on a bus connection of its own. It answers on the test's thread, so a client that waited
/// for it would wait in vain.
class FakeBluez : public QDBusVirtualObject
{
public:
    FakeBluez()
    {
        m_objects[QDBusObjectPath(adapter)] = {{"org.bluez.Adapter1", {{"Powered", true}}}};
        m_bus.registerVirtualObject("/", this);
    }

    // The named connection outlives this object, so the service name and the root object must be
    // given up here. Otherwise the next FakeBluez, which gets the same connection, would find them
    // still taken.
    ~FakeBluez() override
    {
        m_bus.unregisterService("org.bluez");
        m_bus.unregisterObject("/");
    }

    bool start() { return m_bus.registerService("org.bluez"); }

    // Before start() nobody owns the service name yet, but the device is already in m_objects and
    // so part of a later GetManagedObjects reply.
    void addDevice(const QString &address, const QString &modalias, bool paired)
    {
        QVariantMap properties{{"Address", address},
                               {"Name", "Radar " + address},
                               {"Paired", paired},
                               {"Adapter", QVariant::fromValue(QDBusObjectPath(adapter))}};
        if (!modalias.isEmpty())
            properties["Modalias"] = modalias;
        const QDBusObjectPath path(pathOf(address));
        m_objects[path] = {{"org.bluez.Device1", properties}};
        send("/", manager, "InterfacesAdded", {QVariant::fromValue(path), QVariant::fromValue(m_objects[path])});
    }

    void removeDevice(const QString &address)
    {
        const QDBusObjectPath path(pathOf(address));
        // take() removes the object and yields its interfaces in one step, so the signal can still
        // name them.
        send("/", manager, "InterfacesRemoved", {QVariant::fromValue(path), QStringList(m_objects.take(path).keys())});
    }

    // The path must already be in m_objects: operator[] would add an empty object for an unknown
    // one, and first() needs an entry. Objects here have a single interface, so first() is the
    // right one.
    void change(const QString &path, const QVariantMap &properties)
    {
        Interfaces &object = m_objects[QDBusObjectPath(path)];
        object.first().insert(properties);
        send(path, "org.freedesktop.DBus.Properties", "PropertiesChanged",
             {object.firstKey(), properties, QStringList()});
    }

    static QString pathOf(const QString &address) { return adapter + "/dev_" + address; }

private:
    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.member() != "GetManagedObjects")
            return false;
        // The reply is built when the timer fires, so it holds the objects as they are then, not
        // as they were at the call. With this as context, the timer is dropped if the object goes
        // first.
        QTimer::singleShot(0, this,
                           [this, message] { m_bus.send(message.createReply(QVariant::fromValue(m_objects))); });
        return true;
    }

    void send(const QString &path, const QString &interface, const QString &name, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(arguments);
        m_bus.send(message);
    }

    QDBusConnection m_bus = QDBusConnection::connectToBus(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"), "bluez");
    Objects m_objects;
};

} // namespace

/// The device factory on the real Airhaven, with a private D-Bus as the system's.
class AirhavenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void announcesPairedRadarsOnly();
    void radarComesAndGoesWithItsPairing();
    void radarComesAndGoesWithItsAdapterAndBluez();

private:
    QProcess m_daemon;
};

void AirhavenTest::initTestCase()
{
    // Without these registrations QtDBus cannot marshal the nested maps in the reply and in
    // InterfacesAdded.
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<Objects>();
    m_daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 60000);
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_daemon.readLine().trimmed());
}

void AirhavenTest::cleanupTestCase()
{
    m_daemon.terminate();
    QVERIFY(m_daemon.waitForFinished());
}

void AirhavenTest::announcesPairedRadarsOnly()
{
    FakeBluez bluez;
    bluez.addDevice("A", radarAlias, false);
    bluez.addDevice("B", "bluetooth:v1F1Ep8000d0100", true);
    bluez.addDevice("C", "usb:v1F1Ep8001d0100", true);
    bluez.addDevice("D", "usb:v1F1Ep8000\"/><", true);
    bluez.addDevice("E", {}, true);
    bluez.addDevice("F", radarAlias, true);
    QVERIFY(bluez.start());

    VornDeviceFactory factory;
    const FactoryEvents events(&factory);
    QTRY_COMPARE(events.list, QStringList{"+F"});
    QCOMPARE(factory.devices().last()->name(), "Radar F");

    // The RSSI change must leave no event. Signals arrive in order, so once the new name shows,
    // the single "~F" belongs to the name.
    bluez.change(FakeBluez::pathOf("F"), {{"RSSI", -60}});
    bluez.change(FakeBluez::pathOf("F"), {{"Name", "Mill Lane"}});
    QTRY_COMPARE(factory.devices().last()->name(), "Mill Lane");
    QCOMPARE(events.list, (QStringList{"+F", "~F"}));
}

void AirhavenTest::radarComesAndGoesWithItsPairing()
{
    FakeBluez bluez;
    QVERIFY(bluez.start());
    VornDeviceFactory factory;
    const FactoryEvents events(&factory);
    const QString path = FakeBluez::pathOf("A");

    for (int round = 0; round < 2; ++round) {
        bluez.addDevice("A", {}, false);
        bluez.change(path, {{"Modalias", radarAlias}});
        bluez.change(path, {{"Paired", true}});
        QTRY_COMPARE(events.list.count("+A"), round + 1);
        // This also makes the next wait meaningful: with "+A" last, a "-A" left from the round
        // before cannot satisfy it.
        QCOMPARE(events.list.last(), "+A");

        bluez.removeDevice("A");
        QTRY_COMPARE(events.list.last(), "-A");
    }
}

void AirhavenTest::radarComesAndGoesWithItsAdapterAndBluez()
{
    VornDeviceFactory factory;
    FactoryEvents events(&factory);
    auto bluez = std::make_unique<FakeBluez>();
    bluez->addDevice("A", radarAlias, true);
    QVERIFY(bluez->start());
    QTRY_COMPARE(events.list, QStringList{"+A"});

    bluez->change(adapter, {{"Powered", false}});
    bluez->change(adapter, {{"Powered", true}});
    // Destroying the fake releases its service name while the factory lives on, which accounts for
    // the final "-A".
    bluez = nullptr;
    QTRY_COMPARE(events.list.join(' '), "+A -A ~A +A -A");
}

WORKBENCH_TEST_MAIN(AirhavenTest)
#include "airhaventest.moc"
