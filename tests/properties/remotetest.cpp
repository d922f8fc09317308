/*
 * Runs the host, a network server and bench radars in one process, and tests remote radars from
 * their entry in a dialog to file transfer and provisioning. Site holds the host and the radar
 * behind the server, while a RadarRig stands for a radar attached locally. Modal dialogs block
 * their caller, so each test sets up a DialogUser or MessageBoxes before the step that opens one.
 * Results are then read from the boxes shown, the commands that reached a radar, and whether a
 * channel is still claimed.
 */
#include "atelion/remote/remotedevices.h"
#include "atelion/remote/remotelistdialog.h"
#include "atelion/remote/remoteradardialog.h"
#include "interfaces/commandclient.h"
#include "interfaces/ideviceconfigurationprotocol.h"
#include "interfaces/idevicetoolfactory.h"
#include "interfaces/iremotedevice.h"
#include "tests/radar/benchfiles.h"
#include "tests/radar/benchprovisioning.h"
#include "tests/radar/benchserver.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "vornkit/core/remote/selectdevicedialog.h"
#include "vornkit/transfer/files/dataupload.h"
#include "vornkit/vornkit.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

const QString succeeded = "Device successfully provisioned";
const QString failed = "Failed to provision device";

QPushButton *okButton(QDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
}

/// The host with Vornkit, and a bench radar on the network.
struct Site {
    // The server listens first. No port is named here, so enter() and provisioningData() ask the
    // server which one it got.
    Site()
    {
        server.listen(QHostAddress::LocalHost);
        restart();
    }

    // Each workbench gets the same data folder, so it finds what the one before it saved. Server
    // and radar carry on meanwhile. Fetch devices anew through devices() after this call.
    void restart()
    {
        workbench.reset();
        workbench.emplace(data.path());
        workbench->start<Vornkit>();
    }

    /// Presses a button of the "Remote Radars" dialog, and closes that.
    void press(const QString &button)
    {
        const DialogUser<RemoteListDialog> user([&button](QDialog *dialog) {
            dialog->findChild<QPushButton *>(button)->click();
            dialog->reject();
        });
        workbench->menuEntry("Remote Radars...")->trigger();
    }

    // The dialog for the details opens from within press(), so its user must exist before that
    // call. The first device is returned, or null if there is none, so this suits a site with a
    // single device.
    IRemoteDevice *enter(const QString &button, const QString &name)
    {
        const DialogUser<RemoteRadarDialog> user([&](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("name")->setText(name);
            dialog->findChild<QLineEdit *>("host")->setText("127.0.0.1");
            dialog->findChild<QSpinBox *>("port")->setValue(server.serverPort());
            okButton(dialog)->click();
        });
        press(button);
        return devices().value(0);
    }

    IRemoteDevice *add() { return enter("add", "Mill Lane"); }
    static QList<IRemoteDevice *> devices() { return PX::getObject<RemoteDevices>()->remoteDevices(); }
    QString file() const { return data.filePath("remote-devices.xml"); }
    // What a radar must receive when it is provisioned for this site: the address of the server,
    // in lines that end in CR LF.
    QByteArray provisioningData() const
    {
        return "host=127.0.0.1\r\nport=" + QByteArray::number(server.serverPort()) + "\r\n";
    }

    // The order matters: the server refers to the radar, and the workbench uses the folder and the
    // server. Destruction runs backwards, so the workbench goes first.
    BenchRadar radar;
    BenchServer server{radar};
    QTemporaryDir data;
    std::optional<TestWorkbench> workbench;
};

// The list can be used only after the local choice is made, and OK only after a row is chosen, so
// the clicks must come in this order.
void chooseLastLocalRadar(QDialog *dialog)
{
    dialog->findChild<QRadioButton *>("provisionLocallyRadioButton")->click();
    auto *list = dialog->findChild<QListWidget *>();
    list->setCurrentRow(list->count() - 1);
    okButton(dialog)->click();
}

} // namespace

/// A tool that asks for the settings whenever it is given the channel, and never gives the channel up.
class SettingsReader : public QObject
{
    Q_OBJECT

public:
    // True means only that the request was accepted. The channel comes later through
    // onDeviceOpened(), or not at all if the radar cannot be reached.
    bool open(IDevice *device) { return device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *))); }

    QStringList answered;

private slots:
    void onDeviceOpened(ICommsChannel *channel)
    {
        // Listening starts before the command is sent, so that no part of the reply can be missed.
        m_client.setChannel(channel);
        m_client.listen(SIGNAL(onDataAvailable()), SLOT(onDataAvailable()));
        m_client.send("Reading", "SETTINGS en");
    }

    // May run several times for one reply, as data can come in fragments; nothing is recorded
    // until takeReply() has a reply to give. One that cannot be parsed is still recorded, through
    // a default Reply, so that a comparison fails on it.
    void onDataAvailable()
    {
        if (const auto reply = m_client.takeReply())
            answered.append(parseReply(*reply).value_or(Reply()).command);
    }

private:
    CommandClient m_client{this, {}};
};

class RemoteTest : public QObject
{
    Q_OBJECT

private slots:
    void newDeviceHasNoChannel();
    void radarSurvivesARestartUntilItIsRemoved();
    void unreadableAndForeignEntriesAreKept();
    void offersTheToolsOfALocalRadar();
    void carriesAFileTransfer();
    void unreachableRadarIsReported();
    void droppedConnectionIsReportedAndCanBeReopened();

    void provisions_data();
    void provisions();
    void provisioningCanBeDeclined();
    void provisioningLeavesABusyRadarAlone();
    void localProvisioningThatIsCutOffFails_data();
    void localProvisioningThatIsCutOffFails();
    void localProvisioningNeedsAChosenRadar();
};

void RemoteTest::newDeviceHasNoChannel()
{
    const Site site;
    IRemoteDevice *device = PX::getObject<IRemoteDeviceFactory>()->createDevice({}, {});
    // The caller owns a device that comes straight from the factory, unlike those that
    // RemoteDevices hands out.
    const std::unique_ptr<QObject> owner(device->object());
    QVERIFY(!QUuid(device->deviceId()).isNull());
    QCOMPARE(device->name(), "Vorn Tiro (Remote)");
    // An IRemoteDevice can be passed as an IDevice, as open() does below, but qobject_cast finds
    // only interfaces declared to the meta-object system. IDevice must not be among them here.
    QVERIFY(!qobject_cast<IDevice *>(device->object()));

    QDomDocument document;
    // An unknown kind of channel does not make load() fail, and the stored id does not replace the
    // device's own.
    document.setContent(QString(R"(<device id="other"><activeChannel>pigeon</activeChannel></device>)"));
    QVERIFY(device->load(document.documentElement()));
    QVERIFY(device->deviceId() != "other");

    MessageBoxes boxes(QMessageBox::Yes);
    QVERIFY(!SettingsReader().open(device));
    QCOMPARE(boxes.titles, QStringList{"Connection"});
    // Starts as true to show that provision() resets it: having no channel is a failure, not a
    // choice of the user.
    bool cancelled = true;
    QVERIFY(!device->provision(&cancelled) && !cancelled);
}

void RemoteTest::radarSurvivesARestartUntilItIsRemoved()
{
    Site site;
    int updates = 0;
    connect(PX::getObject<RemoteDevices>(), &RemoteDevices::deviceUpdated, [&updates] { ++updates; });
    const QString id = site.add()->deviceId();
    // The umlaut and the angle brackets must survive being written to XML and read back.
    site.enter("edit", "Höhenweg <2>");
    QCOMPARE(updates, 1);

    site.restart();
    QCOMPARE(site.devices().size(), 1);
    IRemoteDevice *device = site.devices().first();
    QCOMPARE(device->deviceId(), id);
    QCOMPARE(device->name(), "Höhenweg <2>");
    // Cuts the reply into pieces, so that the reader has to put it together over several signals.
    site.radar.faults.fragmentSize = 100;
    SettingsReader reader;
    QVERIFY(reader.open(device));
    QTRY_COMPARE(reader.answered, QStringList{"SETTINGS"});

    const MessageBoxes boxes(QMessageBox::Yes);
    int removals = 0;
    // Connected only now, because the restart has replaced the workbench whose RemoteDevices was
    // used above.
    connect(PX::getObject<RemoteDevices>(), &RemoteDevices::deviceDisconnected, [&removals] { ++removals; });
    // The reader still holds the channel, so removal has to end a connection in use. The server
    // notices through the event loop, hence the wait below.
    site.press("remove");
    QCOMPARE(removals, 1);
    QTRY_VERIFY(!site.server.isConnected());
    site.restart();
    QVERIFY(site.devices().isEmpty());
    QCOMPARE(boxes.texts.size(), 1);
}

void RemoteTest::unreadableAndForeignEntriesAreKept()
{
    Site site;
    const MessageBoxes boxes;
    // XML that breaks off in the middle of a tag. The user must be told, and the content must
    // survive under another name.
    QVERIFY(writeFile(site.file(), "<remoteDevices><device"));
    site.restart();
    QTRY_COMPARE(boxes.titles, QStringList{"Remote Radars"});
    QCOMPARE(readFile(site.file() + ".damaged"), "<remoteDevices><device");

    // No factory has this id, so the entry gives no device. Adding a radar rewrites the file, and
    // the entry must still be in it afterwards.
    QVERIFY(writeFile(site.file(), R"(<remoteDevices><device factoryId="absent"/></remoteDevices>)"));
    site.restart();
    site.add();
    QCOMPARE(site.devices().size(), 1);
    QVERIFY(readFile(site.file()).contains("absent"));
}

void RemoteTest::offersTheToolsOfALocalRadar()
{
    Site site;
    const RadarRig local;
    // Lists class names of the protocols and of the factories that support the device. Comparing
    // whole lists also catches a tool offered twice or in another order.
    const auto offer = [](IDevice *device) {
        QStringList names;
        for (IInterface *protocol : device->protocols())
            names.append(protocol->object()->metaObject()->className());
        for (IDeviceToolFactory *factory : PX::getObjects<IDeviceToolFactory>()) {
            if (factory->supports(device, nullptr))
                names.append(factory->object()->metaObject()->className());
        }
        return names;
    };
    QCOMPARE(offer(site.add()), offer(local.device()));
}

void RemoteTest::carriesAFileTransfer()
{
    Site site;
    const BenchFiles &files = site.radar.module<BenchFiles>();
    QByteArray content;
    // The pattern repeats every 257 bytes, not 256: byte 0 is 0, but byte 512 is 255. A block of
    // 256 bytes that is lost, doubled or misplaced therefore shows up in the comparison.
    for (int i = 0; i < 20000; ++i)
        content += char(i % 257);
    QVERIFY(writeFile(site.data.filePath("app.amx"), content));
    DataUpload upload(site.add());
    const MessageBoxes boxes;
    QSignalSpy completions(&upload, &DataUpload::transferComplete);

    upload.setFiles({site.data.filePath("app.amx")});
    upload.activate();
    upload.open();

    QTRY_COMPARE_WITH_TIMEOUT(completions.size(), 1, 60000);
    QCOMPARE(files.receivedFiles().value("app.amx"), content);
}

void RemoteTest::unreachableRadarIsReported()
{
    Site site;
    IRemoteDevice *device = site.add();
    // Closed only after the device was added, so the entry is valid but nothing listens on its
    // port.
    site.server.close();
    const MessageBoxes boxes;
    QSignalSpy closings(device->object(), SIGNAL(deviceClosed()));

    SettingsReader reader;
    // The request is accepted all the same; the refused connection is noticed later and reported
    // in a box. The claim must be gone by then.
    QVERIFY(reader.open(device));

    QTRY_COMPARE(boxes.titles, QStringList{"Connection Problem"});
    QVERIFY(boxes.texts[0].startsWith("Mill Lane") && boxes.texts[0].contains("could not be reached"));
    // What went wrong in words, and what to try.
    QVERIFY2(boxes.texts[0].contains("Nothing answers on that port.")
                 && boxes.texts[0].contains("its host and port under Tools > Remote Radars"),
             qPrintable(boxes.texts[0]));
    QCOMPARE(closings.size(), 1);
    QVERIFY(device->commsChannel()->isClaimedBy(nullptr));
}

void RemoteTest::droppedConnectionIsReportedAndCanBeReopened()
{
    Site site;
    IRemoteDevice *device = site.add();
    const MessageBoxes boxes;
    // Lets the radar drop the connection during the exchange that open() starts. The second reader
    // below then needs a working link again.
    site.radar.faults.loseLinkAfter = 20;

    qobject_cast<IDeviceConfigurationProtocol *>(device->protocols().first()->object())->open();

    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains("was lost") && boxes.texts[0].contains("then open the tool again"),
             qPrintable(boxes.texts[0]));
    QVERIFY(device->commsChannel()->isClaimedBy(nullptr));
    SettingsReader reader;
    reader.open(device);
    QTRY_COMPARE(reader.answered, QStringList{"SETTINGS"});
}

// Four cases for each of the two ways. A loseLinkAfter of -1 leaves the link alone. "200 INFO OK"
// has a good status code but answers another command, so it must count as a failure.
void RemoteTest::provisions_data()
{
    QTest::addColumn<bool>("locally");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("loseLinkAfter");
    QTest::addColumn<QString>("message");
    for (const bool locally : {false, true}) {
        const char *way = locally ? "locally" : "remotely";
        QTest::addRow("%s", way) << locally << "200 REMOTEPROVISION OK" << -1 << succeeded;
        QTest::addRow("%s, refused", way) << locally << "400 REMOTEPROVISION FAILED" << -1 << failed;
        QTest::addRow("%s, another answer", way) << locally << "200 INFO OK" << -1 << failed;
        QTest::addRow("%s, link lost", way) << locally << "200 REMOTEPROVISION OK" << 24 << failed;
    }
}

void RemoteTest::provisions()
{
    QFETCH(bool, locally);
    QFETCH(QString, status);
    QFETCH(int, loseLinkAfter);
    QFETCH(QString, message);
    Site site;
    IRemoteDevice *device = site.add();
    // A second local radar, so that a command sent to the wrong one is noticed at the end.
    const RadarRig bystander;
    RadarRig local(RadarRig::Bluetooth);
    BenchRadar &radar = locally ? local.radar : site.radar;
    auto &provisioning = radar.module<BenchProvisioning>();
    provisioning.status = status;
    radar.faults.fragmentSize = 5;
    const MessageBoxes boxes;
    const DialogUser<SelectDeviceDialog> user([&](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>();
        // The local radar is selected for the remote rows too. There the radio button is left
        // alone, and the selection must have no effect.
        list->setCurrentItem(list->findItems(local.device()->name(), Qt::MatchExactly).first());
        if (locally)
            dialog->findChild<QRadioButton *>("provisionLocallyRadioButton")->click();
        okButton(dialog)->click();
    });

    // Twice, because each provisioning must be reported once.
    for (int round = 1; round <= 2; ++round) {
        local.plugIn();
        // Armed again in each round, because a link that was lost once works again afterwards.
        radar.faults.loseLinkAfter = loseLinkAfter;
        site.press("provision");
        QTRY_COMPARE(boxes.titles.count("Provision Remote Access"), round);
        QCOMPARE(boxes.texts.count(message), round);
        // The next round opens dialogs of its own, so those of this one must be closed first.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY((locally ? local.device() : device)->commsChannel()->isClaimedBy(nullptr));
    }
    // Holds for the failing rows too: the data has reached the radar each time, and only what the
    // host hears back differs.
    QCOMPARE(provisioning.received, (QByteArrayList{site.provisioningData(), site.provisioningData()}));
    QCOMPARE(radar.commands, (QStringList{"REMOTEPROVISION", "REMOTEPROVISION"}));
    QVERIFY(bystander.radar.commands.isEmpty());
}

// With no local radar attached, a message box asks and is answered with No. With one attached, the
// selection dialog opens instead and is rejected. Both must count as cancelled.
void RemoteTest::provisioningCanBeDeclined()
{
    Site site;
    IRemoteDevice *device = site.add();
    const MessageBoxes boxes(QMessageBox::No);
    bool cancelled = false;
    QVERIFY(!device->provision(&cancelled) && cancelled);
    QCOMPARE(boxes.titles, QStringList{"Provision Device"});

    const RadarRig local;
    const DialogUser<SelectDeviceDialog> user(&QDialog::reject);
    cancelled = false;
    QVERIFY(!device->provision(&cancelled) && cancelled);
    QCOMPARE(user.count(), 1);
}

void RemoteTest::provisioningLeavesABusyRadarAlone()
{
    Site site;
    IRemoteDevice *device = site.add();
    RadarRig local;
    // Another owner holds the channel before provisioning starts, and must still hold it
    // afterwards.
    QVERIFY(local.openChannel()->claim("Downloading", this));
    const MessageBoxes boxes;
    const DialogUser<SelectDeviceDialog> user(chooseLastLocalRadar);

    bool cancelled = true;
    // Provisioning counts as begun, not as cancelled, although it gets no channel. The box is
    // checked without waiting, so it must have been shown before provision() returns.
    QVERIFY(device->provision(&cancelled) && !cancelled);

    QCOMPARE(boxes.titles, QStringList{"Connection Problem"});
    QVERIFY(local.device()->commsChannel()->isClaimedBy(this));
    QVERIFY(local.radar.commands.isEmpty());
}

void RemoteTest::localProvisioningThatIsCutOffFails_data()
{
    QTest::addColumn<RadarRig::Link>("link");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("USB cannot be opened") << RadarRig::Usb << false;
    QTest::newRow("Bluetooth out of reach") << RadarRig::Bluetooth << false;
    QTest::newRow("another tool takes over") << RadarRig::Usb << true;
}

void RemoteTest::localProvisioningThatIsCutOffFails()
{
    QFETCH(RadarRig::Link, link);
    QFETCH(bool, reachable);
    Site site;
    IRemoteDevice *device = site.add();
    RadarRig local(link);
    if (!reachable)
        local.makeUnreachable();
    // Keeps the radar from answering, so that provisioning is still under way when the other tool
    // claims the channel below.
    local.radar.setOutputHeld(true);
    const MessageBoxes boxes;
    const DialogUser<SelectDeviceDialog> user(chooseLastLocalRadar);

    bool cancelled = false;
    QVERIFY(device->provision(&cancelled));
    if (reachable)
        QVERIFY(local.device()->commsChannel()->claim("Other", this));
    // The whole list is compared, so the failure must be told once and with no second box about
    // the connection.
    QTRY_COMPARE(boxes.texts, QStringList{failed});
}

void RemoteTest::localProvisioningNeedsAChosenRadar()
{
    const RadarRig first;
    const RadarRig second;
    SelectDeviceDialog dialog({first.device(), second.device()});
    auto *list = dialog.findChild<QListWidget *>();
    // Remote provisioning is the initial choice and needs no row, so OK is enabled and the list is
    // not.
    QVERIFY(!list->isEnabled() && okButton(&dialog)->isEnabled());

    dialog.findChild<QRadioButton *>("provisionLocallyRadioButton")->click();
    QVERIFY(list->isEnabled() && !okButton(&dialog)->isEnabled());
    list->setCurrentRow(1);
    QVERIFY(okButton(&dialog)->isEnabled());
    QCOMPARE(dialog.selectedDevice(), second.device());

    // Row 1 was chosen before, but going back to the remote choice must make selectedDevice() null
    // again.
    dialog.findChild<QRadioButton *>("provisionRemotelyRadioButton")->click();
    QVERIFY(!list->isEnabled() && !dialog.selectedDevice());
}

WORKBENCH_TEST_MAIN(RemoteTest)
#include "remotetest.moc"
