/*
 * Checks how a radar hands its channel to those who ask, and how the factory lists radars and
 * announces them. Tests of the channel plug in a RadarRig and let a Requester collect what its
 * slot receives. Tests of the factory build one alone and emit the signals of its Porthaven or
 * Airhaven child by hand, then read the announcements through FactoryEvents. As take() empties
 * that log, each comparison covers only what happened since the one before.
 */
#include "factoryevents.h"
#include "interfaces/idevicesdatabase.h"
#include "ledgerline/ledgerline.h"
#include "platform/airhaven/airhaven.h"
#include "platform/porthaven/porthaven.h"
#include "tests/rig/fakehidport.h"
#include "tests/rig/radarrig.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "vornkit/core/devices/radaridentity.h"
#include "vornkit/vornkit.h"

// Stands for a tool that wants a channel. The length of its list tells how many of its requests
// were served; the channels in it still belong to their devices.
class Requester : public QObject
{
    Q_OBJECT

public:
    // A QVERIFY that fails here returns from this method only: the test is marked as failed but
    // runs on.
    void request(IDevice *device) { QVERIFY(device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *)))); }

    QList<ICommsChannel *> channels;

public slots:
    void onDeviceOpened(ICommsChannel *channel) { channels.append(channel); }
};

class DeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void deliversAnOpenChannel_data();
    void deliversAnOpenChannel();
    void onlyTheLatestLivingRequestIsServed();
    void unpluggedUsbRadarLeavesItsPathToTheNext();
    void lostBluetoothLinkIsAnErrorThenAClose();
    void usbRadarTakesItsNameFromTheDatabase();

    void listsUsbRadarsByPath();
    void recognisesARadarsServiceRecord_data();
    void recognisesARadarsServiceRecord();
    void announcesBluetoothRadarsInRangeAndPaired();
};

void DeviceTest::deliversAnOpenChannel_data()
{
    QTest::addColumn<RadarRig::Link>("link");
    QTest::newRow("USB") << RadarRig::Usb;
    QTest::newRow("Bluetooth") << RadarRig::Bluetooth;
}

void DeviceTest::deliversAnOpenChannel()
{
    QFETCH(RadarRig::Link, link);
    RadarRig rig(link);
    IDevice *device = rig.device();
    QVERIFY(!device->icon().pixmap(16).isNull());
    QSignalSpy closings(device->object(), SIGNAL(deviceClosed()));
    Requester requester;

    requester.request(device);
    QTRY_COMPARE(requester.channels, QList{device->commsChannel()});
    // The channel is already open, so the slot is called before the request returns, and the count
    // is compared without waiting. The request before it had to wait for the link.
    requester.request(device);
    QCOMPARE(requester.channels.size(), 2);

    device->close();
    QCOMPARE(closings.size(), 1);
    // A closed device is opened anew by the next request. The command that follows shows that the
    // channel delivered the third time really carries data.
    requester.request(device);
    QTRY_COMPARE(requester.channels.size(), 3);
    requester.channels.last()->write("HELLO\r\n");
    QTRY_COMPARE(rig.radar.commands, QStringList{"HELLO"});
}

void DeviceTest::onlyTheLatestLivingRequestIsServed()
{
    RadarRig rig(RadarRig::Bluetooth);
    QSignalSpy openings(rig.device()->commsChannel()->object(), SIGNAL(opened()));
    Requester first;
    Requester second;
    first.request(rig.device());
    // This request arrives while the link is still being set up and takes the place of the first
    // one, whose slot is never called.
    second.request(rig.device());
    QTRY_COMPARE(second.channels.size(), 1);

    // None of these names a slot in the form that SLOT() produces: the first lacks the leading
    // "1", the second the argument list, the third everything. The request is still accepted, but
    // nothing is delivered even though the channel is open.
    for (const char *member : {"onDeviceOpened(ICommsChannel*)", "1onDeviceOpened", ""})
        QVERIFY(rig.device()->requestCommsChannel(&first, member));
    QVERIFY(first.channels.isEmpty());

    rig.device()->close();
    // The requester dies at the end of this statement, before the link is up. The link still
    // opens, and the delivery must go neither to the dead object nor to the requester served
    // earlier.
    std::make_unique<Requester>()->request(rig.device());
    QTRY_COMPARE(openings.size(), 2);
    QCOMPARE(second.channels.size(), 1);
}

void DeviceTest::unpluggedUsbRadarLeavesItsPathToTheNext()
{
    RadarRig rig;
    IDevice *unplugged = rig.device();
    rig.unplug();
    rig.plugIn();

    const QSignalSpy opened(unplugged->commsChannel()->object(), SIGNAL(opened()));
    // A request without a receiver only opens the channel. The unplugged device must not do even
    // that, since its path now belongs to the radar plugged in after it.
    unplugged->requestCommsChannel(nullptr, nullptr);
    QCOMPARE(opened.size(), 0);
    QVERIFY(rig.openChannel());
}

void DeviceTest::lostBluetoothLinkIsAnErrorThenAClose()
{
    RadarRig rig(RadarRig::Bluetooth);
    QSignalSpy errors(rig.device()->object(), SIGNAL(deviceError(int)));
    QSignalSpy closings(rig.device()->object(), SIGNAL(deviceClosed()));
    rig.radar.faults.loseLinkAfter = 10;

    rig.openChannel()->write("SETTINGS en\r\n");

    QTRY_VERIFY(!closings.isEmpty());
    // Compared without waiting: once the close has been seen, the error must already have arrived,
    // and just once.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0][0].toInt(), int(ICommsChannel::ConnectionLost));
}

void DeviceTest::usbRadarTakesItsNameFromTheDatabase()
{
    // The radar is there before the database, as when it is attached at start-up and Vornkit is loaded first.
    class EarlyRadar : public Vornkit
    {
        void initialize(const QStringList &arguments) override
        {
            Vornkit::initialize(arguments);
            USBDevice record("hid", "1F1E", "8000", "SN1");
            emit findChild<Porthaven *>()->deviceAdded(&record);
        }
    };
    TestWorkbench workbench;
    // Components start in the order given, so the radar is announced before there is a database to
    // look it up in.
    workbench.start<EarlyRadar, Ledgerline>();
    auto *factory = PX::getObject<VornDeviceFactory>();
    FactoryEvents events(factory);
    IDevice *device = factory->devices().last();
    auto *database = PX::getObject<IDevicesDatabase>();
    // These records carry only an identifier, and adding them must leave the radar's name as it
    // was.
    for (const char *id : {"SN1", "SN2"}) {
        DeviceRecord record;
        record.id = id;
        QVERIFY(database->addDevice(record));
    }
    QCOMPARE(device->name(), "Vorn Tiro USB");

    // A change to another device's record must pass unnoticed: the log holds "~SN1" and nothing
    // for SN2.
    QVERIFY(database->updateField("SN2", RecordType::Device, nameField, "Elsewhere"));
    QVERIFY(database->updateField("SN1", RecordType::Device, nameField, "Mill Lane"));
    QCOMPARE(events.take(), "~SN1");
    QCOMPARE(device->name(), "Mill Lane");
}

void DeviceTest::listsUsbRadarsByPath()
{
    const FakeHidPort port("b");
    VornDeviceFactory factory;
    FactoryEvents events(&factory);
    // The factory may already list radars of the machine that runs the test, so the later checks
    // are relative to this count.
    const int attached = factory.devices().size();
    auto *usb = factory.findChild<Porthaven *>();
    USBDevice radar("b", "1F1E", "8000", "SN1");
    USBDevice successor("b", "1F1E", "8000", "SN2");
    // Identifiers are compared as written, so this vendor in lower case is no match, and neither
    // is the other product below. Only SN1 is announced, and removing a device that was never
    // listed is silent.
    USBDevice lowerCase("c", "1f1e", "8000", "SN3");
    USBDevice otherProduct("d", "1F1E", "8001", "SN4");

    for (USBDevice *record : {&radar, &lowerCase, &otherProduct})
        emit usb->deviceAdded(record);
    emit usb->deviceRemoved(&otherProduct);
    QCOMPARE(events.take(), "+SN1");
    IDevice *first = factory.devices().last();
    QCOMPARE(first->id(), "com.revuvedavazudivavod.vornkit.vornhiddevice");
    first->requestCommsChannel(nullptr, nullptr);
    QCOMPARE(port.openHandles(), 1);

    // A second radar on an occupied path replaces the first. The old one is announced as gone
    // before the new one appears, and its open handle is closed shortly after.
    emit usb->deviceAdded(&successor);
    QCOMPARE(events.take(), "-SN1 +SN2");
    QTRY_COMPARE(port.openHandles(), 0);

    emit usb->deviceRemoved(&successor);
    flushDeletes();
    QCOMPARE(events.take(), "-SN2");
    QCOMPARE(factory.devices().size(), attached);
    // A radar that has left the list can still be asked for its identifier, even after
    // flushDeletes(), because others may hold on to it.
    QCOMPARE(first->deviceId(), "SN1");
}

void DeviceTest::recognisesARadarsServiceRecord_data()
{
    QTest::addColumn<QStringList>("services");
    QTest::addColumn<bool>("accepted");
    const QString good = RadarRig::serviceRecord();
    // Replaces text in a copy, so each row differs from the good record in one respect.
    const auto with = [&good](const QString &from, const QString &to) { return QString(good).replace(from, to); };
    const auto row = [](const char *name, const QStringList &services, bool accepted) {
        QTest::newRow(name) << services << accepted;
    };
    row("a radar", {good}, true);
    row("numbers without prefix", {with("0x", "")}, true);
    row("not the primary record", {with(R"(value="1")", R"(value="0")")}, true);
    // One good record is enough: a record of another product and one that isn't valid XML before
    // it do no harm.
    row("a second record passes", {with("0x8000", "0x8001"), "<", good}, true);
    row("no records", {}, false);
    row("cut short", {good.chopped(3)}, false);
    row("another root", {with("record>", "entry>")}, false);
    row("another service class", {with("0x1200", "0x1101")}, false);
    row("too old", {with("0x0103", "0x0102")}, false);
    row("another vendor", {with("0x1f1e", "0x1f1f")}, false);
    row("another vendor source", {with("0x0002", "0x0001")}, false);
    // The attribute has to be present, though its value doesn't matter: the row above with the
    // value 0 is accepted.
    row("no primary-record attribute", {with("0x0204", "0x0203")}, false);
    row("two values", {with(R"(<uint16 value="0x8000"/>)", R"(<uint16 value="0x8000"/><nil/>)")}, false);
    row("an empty attribute", {with(R"(<uint16 value="0x8000"/>)", "")}, false);
    QStringList lines = good.split('\n');
    // Swapping the second and third lines puts another attribute ahead of the service class. The
    // content is unchanged, so this row fails on order alone.
    lines.swapItemsAt(1, 2);
    row("a value before the service class", {lines.join('\n')}, false);
}

void DeviceTest::recognisesARadarsServiceRecord()
{
    QFETCH(QStringList, services);
    QTEST(isRadar(BluetoothDevice("Radar", "A", services, true)), "accepted");
}

void DeviceTest::announcesBluetoothRadarsInRangeAndPaired()
{
    VornDeviceFactory factory;
    FactoryEvents events(&factory);
    const int attached = factory.devices().size();
    auto *bluetooth = factory.findChild<Airhaven *>();
    const auto radar = [](const QString &address, bool paired, const QString &name = "Radar") {
        return BluetoothDevice(name, address, {RadarRig::serviceRecord()}, paired);
    };

    // Paired and in range, but without a radar's service record: it is neither listed nor
    // announced.
    emit bluetooth->deviceAdded({"Headset", "H", {}, true});
    emit bluetooth->deviceInRange("H");
    emit bluetooth->deviceAdded(radar("A", false));
    QCOMPARE(events.take(), "");
    QCOMPARE(factory.devices().size(), attached + 1);
    IDevice *device = factory.devices().last();

    emit bluetooth->deviceUpdated(radar("A", true, " Renamed "));
    // An update without service records doesn't turn a known radar into something else, and adding
    // its address again changes nothing. The name stays the one from the first update, with its
    // outer spaces trimmed.
    emit bluetooth->deviceUpdated({"No longer a radar", "A", {}, true});
    emit bluetooth->deviceAdded(radar("A", true));
    emit bluetooth->deviceInRange("A");
    QCOMPARE(events.take(), "~A");
    QCOMPARE(device->name(), "Renamed");

    emit bluetooth->deviceOutOfRange("A");
    // Going out of range twice is announced once. Removal keeps the object in the list, so coming
    // back into range announces the same device again.
    emit bluetooth->deviceOutOfRange("A");
    emit bluetooth->deviceRemoved("A");
    emit bluetooth->deviceInRange("A");
    // An update for an unknown address counts as an addition, hence "+B".
    emit bluetooth->deviceUpdated(radar("B", true));
    QCOMPARE(events.take(), "-A +A +B");
    QCOMPARE(factory.devices().value(attached), device);
}

WORKBENCH_TEST_MAIN(DeviceTest)
#include "devicetest.moc"
