/*
 * Builds device nodes in a umockdev testbed and checks which radars the factory lists at start and
 * which it announces as nodes come and go. Each test gets a fresh testbed from init(), which also
 * makes sure that the program runs under umockdev-wrapper. The attach() method creates a radar's
 * nodes through addDevice() and returns the path by which a test later changes or removes it.
 */
#include "factoryevents.h"
#include "tests/support/testmain.h"

// Qt's keyword is the name of a member in GLib's headers.
#undef signals
#include <umockdev.h>

/// The device factory on the real Porthaven and libudev, with umockdev standing in for the kernel.
class PorthavenTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findsRadarsAttachedAtStart();
    void followsHotPlugging();

private:
    /// Gives the system path of the HID interface's node.
    QByteArray attach(int number, const char *vendor, const char *serial);
    QByteArray addDevice(const char *subsystem, const QByteArray &name, const char *parent,
                         QVector<const char *> attributes, QVector<const char *> properties);

    UMockdevTestbed *m_testbed = nullptr;
};

void PorthavenTest::init()
{
    m_testbed = umockdev_testbed_new();
    QVERIFY2(umockdev_in_mock_environment(), "Run this test with umockdev-wrapper");
}

void PorthavenTest::cleanup()
{
    g_object_unref(m_testbed);
}

QByteArray PorthavenTest::addDevice(const char *subsystem, const QByteArray &name, const char *parent,
                                    QVector<const char *> attributes, QVector<const char *> properties)
{
    // The library reads names and values in turn until a null pointer. The vectors are passed by
    // value, so the caller's lists stay as they are.
    attributes.append(nullptr);
    properties.append(nullptr);
    char *path =
        umockdev_testbed_add_devicev(m_testbed, subsystem, name, parent, const_cast<char **>(attributes.data()),
                                     const_cast<char **>(properties.data()));
    // The returned string belongs to the caller, so it is copied before it is freed.
    const QByteArray copy = path;
    g_free(path);
    return copy;
}

QByteArray PorthavenTest::attach(int number, const char *vendor, const char *serial)
{
    const QByteArray n = QByteArray::number(number);
    // Three nodes, each the parent of the next, as for a real device. Number 2 gives 1-2, which
    // holds the vendor, product and serial, then 1-2:1.0 and hidraw2.
    const QByteArray usb =
        addDevice("usb", "1-" + n, nullptr, {"idVendor", vendor, "idProduct", "8000", "serial", serial},
                  {"DEVTYPE", "usb_device"});
    const QByteArray interface = addDevice("usb", "1-" + n + ":1.0", usb, {}, {"DEVTYPE", "usb_interface"});
    const QByteArray node = "/dev/hidraw" + n;
    return addDevice("hidraw", "hidraw" + n, interface, {}, {"DEVNAME", node});
}

void PorthavenTest::findsRadarsAttachedAtStart()
{
    // Attached in reverse, yet expected in the order of their nodes: hidraw1 before hidraw2. The
    // other vendor's device and the node without a USB parent must be left out.
    attach(2, "1f1e", "SECOND");
    attach(1, "1f1e", "FIRST");
    attach(3, "abcd", "KEYBOARD");
    addDevice("hidraw", "hidraw4", nullptr, {}, {"DEVNAME", "/dev/hidraw4"});

    const VornDeviceFactory factory;

    QCOMPARE(factory.devices().size(), 2);
    QCOMPARE(factory.devices()[0]->deviceId(), "FIRST");
    QCOMPARE(factory.devices()[1]->deviceId(), "SECOND");
}

void PorthavenTest::followsHotPlugging()
{
    const QByteArray early = attach(1, "1f1e", "EARLY");
    VornDeviceFactory factory;
    // Connected after the factory was built, so the radar found at start leaves no "+EARLY".
    const FactoryEvents events(&factory);

    const QByteArray keyboard = attach(2, "abcd", "KEYBOARD");
    const QByteArray late = attach(3, "1f1e", "LATE");
    QTRY_COMPARE(events.list, QStringList{"+LATE"});

    umockdev_testbed_uevent(m_testbed, late, "change");
    for (const QByteArray &path : {keyboard, early, late}) {
        // The event is sent while the node still exists. The keyboard's removal and the "change"
        // above add nothing to the log.
        umockdev_testbed_uevent(m_testbed, path, "remove");
        umockdev_testbed_remove_device(m_testbed, path);
    }
    QTRY_COMPARE(events.list, (QStringList{"+LATE", "-EARLY", "-LATE"}));
    QVERIFY(factory.devices().isEmpty());
}

WORKBENCH_TEST_MAIN(PorthavenTest)
#include "porthaventest.moc"
