// The real workbench on a real kernel and a real Bluetooth service, against a radar on a second virtual adapter: an
// RFCOMM server bridged to bench-radar by rfcomm-bridge. Runs inside the guest that kerneltest.sh boots, as root, after
// bluetooth.sh has started the bus, the service and the adapters; it pairs, powers and unpairs them itself.

#include "fleetdesk/fleetdesk.h"
#include "guestwatch.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/icommschannel.h"
#include "interfaces/idevice.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "tests/support/trees.h"
#include "vornkit/core/devices/vornbluetoothdevice.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/core/link/vornbluetoothcommschannel.h"
#include "vornkit/transfer/files/datadownload.h"
#include "vornkit/transfer/files/downloadselectiondialog.h"
#include "vornkit/vornkit.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <numeric>

#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/// The guest is emulated and slow.
constexpr int patience = 120000;
const QString completeText = "File transfer completed succesfully!";
/// Downloads, each with the plain socket timed after it.
constexpr int linkPairs = 3;
constexpr char bluez[] = "org.bluez";
constexpr char adapterInterface[] = "org.bluez.Adapter1";
constexpr char deviceInterface[] = "org.bluez.Device1";
constexpr char agentPath[] = "/kerneltest/agent";

/// Marks the steps of the setup, which the guest's slowness can stretch, in the log.
void step(const char *what)
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    std::printf("[%6.1f s] %s\n", clock.elapsed() / 1000.0, what);
    std::fflush(stdout);
}

QString environment(const char *name)
{
    return qEnvironmentVariable(name);
}

QDBusConnection bus()
{
    return QDBusConnection::systemBus();
}

using Interfaces = QMap<QString, QVariantMap>;
using Objects = QMap<QDBusObjectPath, Interfaces>;

Objects managedObjects()
{
    const QDBusReply<Objects> reply = bus().call(
        QDBusMessage::createMethodCall(bluez, "/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects"));
    return reply.isValid() ? reply.value() : Objects();
}

QString adapterPath(const QString &address)
{
    const Objects objects = managedObjects();
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        if (object->value(adapterInterface).value("Address").toString() == address)
            return object.key().path();
    }
    return {};
}

QString devicePath(const QString &adapter, const QString &address)
{
    return adapter + "/dev_" + QString(address).replace(':', '_');
}

QVariantMap properties(const QString &path, const QString &interface)
{
    return managedObjects().value(QDBusObjectPath(path)).value(interface);
}

/// The error's text, empty when the call succeeded.
QString call(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(bluez, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus().call(message, QDBus::Block, patience);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() + ": " + reply.errorMessage() : QString();
}

QString setBluezProperty(const QString &path, const QString &interface, const QString &name, const QVariant &value)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(bluez, path, "org.freedesktop.DBus.Properties", QStringLiteral("Set"));
    message.setArguments({interface, name, QVariant::fromValue(QDBusVariant(value))});
    const QDBusMessage reply = bus().call(message, QDBus::Block, patience);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() + ": " + reply.errorMessage() : QString();
}

/// Says yes to every pairing and service, as a user who clicks "Pair" in a desktop's settings does.
class PairingAgent : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.Agent1")

public:
    QStringList asked;

public slots:
    void Release() { asked << "Release"; }
    QString RequestPinCode(const QDBusObjectPath &) { return asked << "RequestPinCode", "0000"; }
    void DisplayPinCode(const QDBusObjectPath &, const QString &) { asked << "DisplayPinCode"; }
    uint RequestPasskey(const QDBusObjectPath &) { return asked << "RequestPasskey", 0; }
    void DisplayPasskey(const QDBusObjectPath &, uint, ushort) { asked << "DisplayPasskey"; }
    void RequestConfirmation(const QDBusObjectPath &, uint) { asked << "RequestConfirmation"; }
    void RequestAuthorization(const QDBusObjectPath &) { asked << "RequestAuthorization"; }
    void AuthorizeService(const QDBusObjectPath &, const QString &) { asked << "AuthorizeService"; }
    void Cancel() { asked << "Cancel"; }
};

/// The radar: a second adapter, its bridge's control FIFO and the folder of bench-radar's logs.
struct Radar {
    QString address() const { return environment("KERNEL_BT_RADAR"); }
    QString adapter() const { return adapterPath(address()); }
    QString logFolder() const { return environment("KERNEL_BT_LOGS"); }

    void tellBridge(const QByteArray &line) const
    {
        QFile fifo("/tmp/rfcommbridge");
        if (!fifo.open(QIODevice::WriteOnly) || fifo.write(line + '\n') < 0)
            qFatal("The Bluetooth bridge cannot be told %s", line.constData());
    }
    bool isPowered() const { return properties(adapter(), adapterInterface).value("Powered").toBool(); }
    /// As the radar does when it is switched on: it can be found and connected to.
    QString powerOn() const
    {
        QString failure = setBluezProperty(adapter(), adapterInterface, "Powered", true);
        if (failure.isEmpty())
            failure = setBluezProperty(adapter(), adapterInterface, "Discoverable", true);
        return failure;
    }
    QString powerOff() const { return setBluezProperty(adapter(), adapterInterface, "Powered", false); }
};

QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files))
        files.insert(entry.fileName(), readFile(entry.filePath()));
    return files;
}

QStringList labelTexts(const QWidget *page)
{
    QStringList texts;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (label->isVisible())
            texts << label->text();
    }
    return texts;
}

void printFigure(const char *name, double value)
{
    std::printf("figure %s %.3f\n", name, value);
    std::fflush(stdout);
    writeFile(environment("KERNEL_RESULTS") + "/figure-" + name, QByteArray::number(value, 'f', 3));
}

/// Sends the message and waits for the answer's end, many times over; the times in milliseconds, least first. Empty
/// once the socket fails.
QList<double> roundTrips(int handle, const QByteArray &message, const QByteArray &answerEnd)
{
    constexpr int count = 25;
    QList<double> times;
    QElapsedTimer clock;
    for (int index = 0; index < count; ++index) {
        QByteArray answer;
        clock.start();
        if (::send(handle, message.constData(), size_t(message.size()), MSG_NOSIGNAL) != message.size())
            return {};
        char buffer[4096];
        while (!answer.endsWith(answerEnd)) {
            const ssize_t size = ::recv(handle, buffer, sizeof buffer, 0);
            if (size <= 0)
                return {};
            answer.append(buffer, int(size));
        }
        times << clock.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace

class BluetoothGuestTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    /// Each scenario begins with the radar paired, switched on and listed, and no tool open.
    void init();
    void cleanupTestCase();

    void listsThePairedRadarAlone();
    void changesASettingThatTheRadarKeeps();
    void downloadsLogsByteForByte();
    void measuresTheLinkAlone();
    void switchingOffInMidReplyLeavesNoClaim();
    void switchingOffInMidDownloadIsTold();
    void aRadarThatReadsNothingFreezesNothing();
    void lateConnectOfAnAbandonedAttemptIsIgnored();
    void unpairingRemovesTheRadar();

private:
    QTreeWidget *devices() const { return qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Fleetdesk")); }
    /// The radars over Bluetooth: the USB scenarios before these may have left a gadget radar behind.
    QList<IDevice *> radars() const
    {
        QList<IDevice *> found;
        for (IDevice *device : PX::getObject<VornDeviceFactory>()->devices()) {
            if (device->commsChannel()->type() == ICommsChannel::Bluetooth)
                found << device;
        }
        return found;
    }
    IDevice *radar() const;
    QTreeWidgetItem *toolItem(const QString &tool) const;
    QTreeWidget *settingsTree() const
    {
        QWidget *page = m_workbench->tabs()->currentWidget();
        auto *tree = qobject_cast<QTreeWidget *>(page);
        return tree || !page ? tree : page->findChild<QTreeWidget *>();
    }
    bool openConfiguration();
    QString setting(const QString &label) const;
    void type(const QString &label, const QString &text);
    /// The texts that the user is shown; `accepted` is called once the user has chosen the logs, `told` once the first
    /// message shows.
    QStringList download(const QString &folder, const std::function<void()> &accepted = {},
                         const std::function<void()> &told = {});
    void screenshot(const QString &name);
    void closeEditors();
    /// An RFCOMM socket from the workbench's adapter to the radar's channel, -1 if none comes up.
    int connectPlainly() const;

    std::unique_ptr<TestWorkbench> m_workbench;
    PairingAgent m_agent;
    Radar m_radar;
    QString m_workbenchAdapter;
    /// Downloads every log into a new folder and compares them with the radar's; the rate in kB/s, 0 on failure.
    double downloadRate();
    /// What a plain RFCOMM socket reads of the bridge's flood, with the workbench's link closed, in kB/s; 0 on failure.
    double plainSocketRate();

    qint64 m_downloadBytes = 0;
    /// Of the first download and those of the pairs after it, in kB/s.
    QList<double> m_downloadRates;
};

void BluetoothGuestTest::initTestCase()
{
    // The sandbox keeps tests off the system bus; here the bus is the guest's own.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", environment("KERNEL_SYSTEM_BUS").toLatin1());
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<Objects>();
    QVERIFY2(bus().isConnected(), qPrintable(bus().lastError().message()));
    m_workbenchAdapter = adapterPath(environment("KERNEL_BT_WORKBENCH"));
    QVERIFY2(!m_workbenchAdapter.isEmpty() && !m_radar.adapter().isEmpty(), "the service shows no two adapters");

    step("the workbench starts");
    m_workbench = std::make_unique<TestWorkbench>();
    m_workbench->start<Vornkit, Fleetdesk>();
    m_workbench->window()->resize(1280, 800);

    // Paired as a desktop's settings pair: an agent, a search, and a pairing that the agent agrees to.
    step("the agent registers");
    QVERIFY(bus().registerObject(agentPath, &m_agent, QDBusConnection::ExportAllSlots));
    const QDBusObjectPath agent(agentPath);
    QCOMPARE(
        call("/org/bluez", "org.bluez.AgentManager1", "RegisterAgent", {QVariant::fromValue(agent), "NoInputNoOutput"}),
        QString());
    QCOMPARE(call("/org/bluez", "org.bluez.AgentManager1", "RequestDefaultAgent", {QVariant::fromValue(agent)}),
             QString());
    step("the adapters are switched on");
    QCOMPARE(setBluezProperty(m_workbenchAdapter, adapterInterface, "Powered", true), QString());
    QCOMPARE(setBluezProperty(m_radar.adapter(), adapterInterface, "Pairable", true), QString());
    QCOMPARE(setBluezProperty(m_radar.adapter(), adapterInterface, "Alias", "Vorn Tiro"), QString());
    QCOMPARE(m_radar.powerOn(), QString());
    step("the workbench's adapter searches");
    QCOMPARE(call(m_workbenchAdapter, adapterInterface, "StartDiscovery"), QString());
    const QString radarDevice = devicePath(m_workbenchAdapter, m_radar.address());
    QTRY_VERIFY_WITH_TIMEOUT(!properties(radarDevice, deviceInterface).isEmpty(), patience);
    step("the radar is found");
    QCOMPARE(call(m_workbenchAdapter, adapterInterface, "StopDiscovery"), QString());
    // Found but not paired, the radar is not offered to the user.
    std::printf("found: %s\n", qPrintable(properties(radarDevice, deviceInterface).value("Modalias").toString()));
    QVERIFY(!toolItem("Configuration"));
    step("pairing");
    QElapsedTimer pairing;
    pairing.start();
    QDBusMessage pair = QDBusMessage::createMethodCall(bluez, radarDevice, deviceInterface, "Pair");
    // Asynchronous, since the agent that answers lives on this thread.
    QDBusPendingCallWatcher paired(bus().asyncCall(pair, patience));
    QTRY_VERIFY_WITH_TIMEOUT(paired.isFinished(), patience);
    QVERIFY2(!paired.isError(), qPrintable(paired.error().name() + ": " + paired.error().message()));
    QCOMPARE(setBluezProperty(radarDevice, deviceInterface, "Trusted", true), QString());
    std::printf("paired in %lld ms; the agent was asked: %s\n", pairing.elapsed(),
                qPrintable(m_agent.asked.join(", ")));
}

void BluetoothGuestTest::init()
{
    closeEditors();
    m_radar.tellBridge("accept");
    m_radar.tellBridge("release");
    if (!m_radar.isPowered())
        QCOMPARE(m_radar.powerOn(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(radars().size() == 1 && toolItem("Configuration"), patience);
}

void BluetoothGuestTest::cleanupTestCase()
{
    m_workbench.reset();
    call("/org/bluez", "org.bluez.AgentManager1", "UnregisterAgent", {QVariant::fromValue(QDBusObjectPath(agentPath))});
}

IDevice *BluetoothGuestTest::radar() const
{
    for (IDevice *device : radars()) {
        if (device->deviceId() == m_radar.address())
            return device;
    }
    return nullptr;
}

QTreeWidgetItem *BluetoothGuestTest::toolItem(const QString &tool) const
{
    IDevice *device = radar();
    for (int index = 0; device && index < devices()->topLevelItemCount(); ++index) {
        QTreeWidgetItem *item = devices()->topLevelItem(index);
        if (item->data(0, Qt::UserRole).value<void *>() == static_cast<void *>(device))
            return findChildItem(item, tool);
    }
    return nullptr;
}

bool BluetoothGuestTest::openConfiguration()
{
    if (!QTest::qWaitFor([&] { return toolItem("Configuration"); }, patience))
        return false;
    doubleClickItem(toolItem("Configuration"));
    return QTest::qWaitFor([this] { return settingsTree() && settingsTree()->topLevelItemCount() > 0; }, patience);
}

QString BluetoothGuestTest::setting(const QString &label) const
{
    const QTreeWidgetItem *item = settingsTree() ? findItem(settingsTree(), label) : nullptr;
    return item ? item->text(1) : QString();
}

void BluetoothGuestTest::type(const QString &label, const QString &text)
{
    QTreeWidgetItem *item = findItem(settingsTree(), label);
    clickItem(item, 1);
    QWidget *editor = settingsTree()->itemWidget(item, 1);
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

QStringList BluetoothGuestTest::download(const QString &folder, const std::function<void()> &accepted,
                                         const std::function<void()> &told)
{
    const ShownBoxes boxes([&] {
        if (told)
            told();
    });
    const DialogUser<DownloadSelectionDialog> user([folder, accepted](DownloadSelectionDialog *dialog) {
        dialog->findChild<QLineEdit *>("folderLineEdit")->setText(folder);
        dialog->findChild<QRadioButton *>("allDataRadioButton")->click();
        if (accepted)
            accepted();
        dialog->accept();
    });
    auto *protocol = qobject_cast<DataDownload *>(radar()->protocols().rbegin()[1]->object());
    ICommsChannel *channel = radar()->commsChannel();
    protocol->activate();
    protocol->open();
    std::ignore = QTest::qWaitFor(
        [&] { return !boxes.texts.isEmpty() && !QApplication::activeModalWidget() && channel->isClaimedBy(nullptr); },
        patience);
    return boxes.texts;
}

void BluetoothGuestTest::closeEditors()
{
    auto *editors = PX::getObject<IEditorManager>();
    for (int left = 10; left > 0 && editors->currentEditor(); --left)
        editors->closeEditor(editors->currentEditor(), false);
    flushDeletes();
}

int BluetoothGuestTest::connectPlainly() const
{
    sockaddr_rc local{AF_BLUETOOTH, {}, 0};
    sockaddr_rc peer{AF_BLUETOOTH, {}, 1};
    str2ba(qPrintable(environment("KERNEL_BT_WORKBENCH")), &local.rc_bdaddr);
    str2ba(qPrintable(m_radar.address()), &peer.rc_bdaddr);
    // The kernel refuses a second link to the channel until the one before has been taken down.
    int handle = -1;
    const auto connected = [&] {
        if (handle >= 0)
            ::close(handle);
        handle = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
        return handle >= 0 && ::bind(handle, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0
               && ::connect(handle, reinterpret_cast<sockaddr *>(&peer), sizeof peer) == 0;
    };
    if (QTest::qWaitFor(connected, patience))
        return handle;
    if (handle >= 0)
        ::close(handle);
    return -1;
}

void BluetoothGuestTest::screenshot(const QString &name)
{
    const QString path = environment("KERNEL_RESULTS") + "/bluetooth-" + name + ".png";
    if (!m_workbench->window()->grab().save(path))
        qWarning("Cannot save %s", qPrintable(path));
}

void BluetoothGuestTest::listsThePairedRadarAlone()
{
    QCOMPARE(radars().size(), 1);
    QCOMPARE(radar()->commsChannel()->type(), int(ICommsChannel::Bluetooth));
    QVERIFY(toolItem("Configuration"));
    // The radar's adapter knows the workbench's as a paired device too, one without a radar's record.
    const QVariantMap other =
        properties(devicePath(m_radar.adapter(), environment("KERNEL_BT_WORKBENCH")), deviceInterface);
    QVERIFY(other.value("Paired").toBool());
    QVERIFY(!other.value("Modalias").toString().contains("v1F1Ep8000"));
    std::printf("the radar reads as %s; the paired device without the record as \"%s\"\n",
                qPrintable(properties(devicePath(m_workbenchAdapter, m_radar.address()), deviceInterface)
                               .value("Modalias")
                               .toString()),
                qPrintable(other.value("Modalias").toString()));
    screenshot("listed");
}

void BluetoothGuestTest::changesASettingThatTheRadarKeeps()
{
    QVERIFY(openConfiguration());
    QCOMPARE(setting("Speed limit"), "50");
    type("Speed limit", "80");
    QTRY_VERIFY_WITH_TIMEOUT(radar()->commsChannel()->isClaimedBy(nullptr), patience);
    screenshot("configuration");
    closeEditors();

    QVERIFY(openConfiguration());
    QCOMPARE(setting("Speed limit"), "80");
    closeEditors();
}

void BluetoothGuestTest::downloadsLogsByteForByte()
{
    m_radar.tellBridge("turns");
    const double rate = downloadRate();
    QVERIFY(rate > 0);
    m_downloadRates = {rate};
}

void BluetoothGuestTest::measuresTheLinkAlone()
{
    const double share = middleShare(
        radar(), m_downloadRates, linkPairs, [this] { return downloadRate(); }, [this] { return plainSocketRate(); },
        "a plain RFCOMM socket", patience);
    QVERIFY(share > 0);
    printFigure("bluetooth_link_share", share);

    // What each exchange of the download waits for, taken apart: the kernel's link alone, with the bridge echoing
    // what it reads; then the bridge and the bench radar answering a command on a plain socket.
    const QByteArray command = "INFO\r\n";
    m_radar.tellBridge("echo");
    int handle = connectPlainly();
    QVERIFY2(handle >= 0, strerror(errno));
    const QList<double> echoes = roundTrips(handle, command, command);
    ::close(handle);
    handle = connectPlainly();
    QVERIFY2(handle >= 0, strerror(errno));
    const QList<double> answers = roundTrips(handle, command, "\r\n.\r\n");
    ::close(handle);
    QVERIFY(!echoes.isEmpty() && !answers.isEmpty());
    std::printf("round trips on a plain RFCOMM socket, median (least, most) of %d: an echo %.1f ms (%.1f, %.1f); "
                "a command that the bench radar answers %.1f ms (%.1f, %.1f)\n",
                echoes.size(), echoes[echoes.size() / 2], echoes.first(), echoes.last(), answers[answers.size() / 2],
                answers.first(), answers.last());
}

double BluetoothGuestTest::downloadRate()
{
    const QTemporaryDir folder;
    QElapsedTimer timer;
    // When the GUI thread hears of bytes: where the link stood idle, and how long the start and the end took.
    QList<double> arrivals;
    const QMetaObject::Connection counting =
        connect(qobject_cast<VornCommsChannel *>(radar()->commsChannel()->object()), &VornCommsChannel::onDataAvailable,
                this, [&] { arrivals << timer.nsecsElapsed() / 1e6; });
    double acceptedMs = -1, toldMs = -1;
    timer.start();
    const QStringList told = download(
        folder.path(), [&] { acceptedMs = timer.nsecsElapsed() / 1e6; }, [&] { toldMs = timer.nsecsElapsed() / 1e6; });
    QObject::disconnect(counting);
    if (told != QStringList{completeText} || arrivals.isEmpty() || acceptedMs < 0 || toldMs <= acceptedMs) {
        qWarning("The download ended with \"%s\", after %d arrivals", qPrintable(told.join("\", \"")),
                 int(arrivals.size()));
        return 0;
    }
    // As over USB, the download is timed from the user's choice to the message that says how it went: the selection
    // dialog's time to show is not the link's.
    const double elapsed = toldMs - acceptedMs;
    for (double &arrival : arrivals)
        arrival -= acceptedMs;
    constexpr double pauseMs = 4;
    QList<double> pauses;
    for (int index = 1; index < arrivals.size(); ++index) {
        if (const double gap = arrivals[index] - arrivals[index - 1]; gap > pauseMs)
            pauses << gap;
    }
    std::sort(pauses.begin(), pauses.end());
    std::printf("the logs were chosen %.0f ms after the download was asked for; the first bytes came %.0f ms after "
                "the choice, the last %.0f ms before the message; %d pauses of more than %.0f ms between them, %.0f ms "
                "in all, median %.1f ms, longest %.1f ms\n",
                acceptedMs, arrivals.first(), elapsed - arrivals.last(), int(pauses.size()), pauseMs,
                std::accumulate(pauses.begin(), pauses.end(), 0.0), pauses.isEmpty() ? 0 : pauses[pauses.size() / 2],
                pauses.isEmpty() ? 0 : pauses.last());
    const auto expected = filesIn(m_radar.logFolder());
    if (expected.size() != 28 || filesIn(folder.path()) != expected) {
        qWarning("The %d logs received differ from the radar's %d", int(filesIn(folder.path()).size()),
                 int(expected.size()));
        return 0;
    }
    m_downloadBytes = 0;
    for (const QByteArray &log : expected)
        m_downloadBytes += log.size();
    std::printf("download of %lld bytes in %.0f ms, in %d arrivals\n", m_downloadBytes, elapsed, int(arrivals.size()));
    return double(m_downloadBytes) / elapsed;
}

double BluetoothGuestTest::plainSocketRate()
{
    // The bridge serves one connection at a time: the workbench lets go of the radar first.
    radar()->close();
    m_radar.tellBridge("flood " + QByteArray::number(m_downloadBytes));
    const int handle = connectPlainly();
    if (handle < 0) {
        qWarning("No plain socket: %s", strerror(errno));
        return 0;
    }
    QElapsedTimer timer;
    qint64 received = 0;
    char buffer[4096];
    for (ssize_t count; received < m_downloadBytes && (count = ::recv(handle, buffer, sizeof buffer, 0)) > 0;) {
        if (received == 0)
            timer.start();
        received += count;
    }
    const qint64 elapsed = std::max<qint64>(timer.elapsed(), 1);
    ::close(handle);
    std::printf("a plain RFCOMM socket: %lld bytes of %lld in %lld ms\n", received, m_downloadBytes, elapsed);
    return received == m_downloadBytes ? double(received) / elapsed : 0;
}

void BluetoothGuestTest::switchingOffInMidReplyLeavesNoClaim()
{
    m_radar.tellBridge("hold");
    doubleClickItem(toolItem("Configuration"));
    ICommsChannel *channel = radar()->commsChannel();
    QTRY_VERIFY_WITH_TIMEOUT(!channel->isClaimedBy(nullptr), patience);
    const QSignalSpy errors(qobject_cast<VornCommsChannel *>(channel->object()), &VornCommsChannel::error);
    QCOMPARE(m_radar.powerOff(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(channel->isClaimedBy(nullptr), patience);
    // The radar stays listed, since the workbench's adapter is still on; its tool closes, and says why.
    QTRY_VERIFY_WITH_TIMEOUT(m_workbench->tabTitles().isEmpty(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()), patience);
    auto *notice = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    const QString told = notice->text();
    screenshot("switched-off");
    if (!notice->grab().save(environment("KERNEL_RESULTS") + "/bluetooth-switched-off-notice.png"))
        qWarning("Cannot save the notice's picture");
    notice->accept();
    std::printf("switched off in mid-reply, the user is told: %s; tabs left: %s\n", qPrintable(told),
                qPrintable(m_workbench->tabTitles().join(", ")));
    QVERIFY2(told.startsWith("The connection to " + radar()->name() + " was lost"), qPrintable(told));
    QVERIFY(toolItem("Configuration"));
    MessageBoxes later;
    closeEditors();
    m_radar.tellBridge("release");

    QCOMPARE(m_radar.powerOn(), QString());
    QVERIFY(openConfiguration());
    QCOMPARE(setting("Speed limit"), "80");
    closeEditors();
    QCOMPARE(later.texts, QStringList());
}

void BluetoothGuestTest::switchingOffInMidDownloadIsTold()
{
    const QTemporaryDir folder;
    int arrivals = 0;
    auto *channel = qobject_cast<VornCommsChannel *>(radar()->commsChannel()->object());
    const QMetaObject::Connection counting = connect(channel, &VornCommsChannel::onDataAvailable, this, [&] {
        if (++arrivals == 20) {
            screenshot("downloading");
            QMetaObject::invokeMethod(
                this, [this] { QCOMPARE(m_radar.powerOff(), QString()); }, Qt::QueuedConnection);
        }
    });
    const QStringList told = download(folder.path());
    QObject::disconnect(counting);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0] != completeText, qPrintable(told[0]));
    std::printf("switched off in mid-download after %d arrivals, the user is told: %s\n", arrivals,
                qPrintable(told[0]));
    QVERIFY(radar()->commsChannel()->isClaimedBy(nullptr));

    QCOMPARE(m_radar.powerOn(), QString());
    QCOMPARE(download(folder.path()), QStringList{completeText});
    QVERIFY(filesIn(folder.path()) == filesIn(m_radar.logFolder()));
}

void BluetoothGuestTest::aRadarThatReadsNothingFreezesNothing()
{
    m_radar.tellBridge("refuse");
    MessageBoxes boxes;
    const Turns turns;
    doubleClickItem(toolItem("Configuration"));
    ICommsChannel *channel = radar()->commsChannel();
    QTRY_VERIFY_WITH_TIMEOUT(!channel->isClaimedBy(nullptr), patience);
    QTRY_VERIFY_WITH_TIMEOUT(channel->isClaimedBy(nullptr), patience);
    std::printf("the radar that reads nothing: the user is told \"%s\"; tabs: %s; the longest stall of the GUI thread: "
                "%lld ms\n",
                qPrintable(boxes.texts.join(" | ")), qPrintable(m_workbench->tabTitles().join(", ")),
                turns.longestGapMs);
    screenshot("reads-nothing");
    QVERIFY(m_workbench->tabs()->currentWidget());
    QVERIFY(labelTexts(m_workbench->tabs()->currentWidget()).join('\n').contains("did not answer"));
    closeEditors();

    m_radar.tellBridge("accept");
    radar()->close();
    QVERIFY(openConfiguration());
    QCOMPARE(setting("Speed limit"), "80");
    closeEditors();
}

void BluetoothGuestTest::lateConnectOfAnAbandonedAttemptIsIgnored()
{
    // The workbench's own channel lets go of the radar, which serves one connection at a time.
    radar()->close();
    VornBluetoothCommsChannel channel("Radar", m_radar.address());
    QSignalSpy openings(&channel, &VornCommsChannel::opened);
    QSignalSpy errors(&channel, &VornCommsChannel::error);
    QByteArray answer;
    QList<double> roundTrips;
    QElapsedTimer roundTrip;
    const QByteArray command = "INFO\r\n";
    connect(&channel, &VornCommsChannel::onDataAvailable, this, [&] {
        answer += channel.readAll();
        if (!answer.contains("200 INFO OK") || !answer.endsWith("\r\n.\r\n"))
            return;
        roundTrips << roundTrip.nsecsElapsed() / 1e6;
        answer.clear();
        if (roundTrips.size() < 25) {
            roundTrip.start();
            channel.write(command);
        }
    });
    connect(&channel, &VornCommsChannel::opened, [&] {
        roundTrip.start();
        channel.write(command);
    });
    // The first attempt is under way in the kernel when it is given up: the socket's thread takes the three in turn.
    channel.open();
    channel.close();
    channel.open();
    // A loop of its own: QTRY_VERIFY sleeps for 10 ms between its looks at the events, longer than a round trip takes.
    QEventLoop loop;
    QTimer::singleShot(patience, &loop, &QEventLoop::quit);
    connect(&channel, &VornCommsChannel::onDataAvailable, &loop, [&] {
        if (roundTrips.size() == 25)
            loop.quit();
    });
    loop.exec();
    QCOMPARE(roundTrips.size(), 25);
    // What bounds a transfer of many small requests, each waiting for its answer.
    std::sort(roundTrips.begin(), roundTrips.end());
    std::printf("a command's round trip over the workbench's channel, median (least, most) of %d: %.1f ms (%.1f, "
                "%.1f)\n",
                roundTrips.size(), roundTrips[roundTrips.size() / 2], roundTrips.first(), roundTrips.last());
    QCOMPARE(openings.size(), 1);
    QCOMPARE(errors.size(), 0);
    channel.close();
}

void BluetoothGuestTest::unpairingRemovesTheRadar()
{
    QCOMPARE(call(m_workbenchAdapter, adapterInterface, "RemoveDevice",
                  {QVariant::fromValue(QDBusObjectPath(devicePath(m_workbenchAdapter, m_radar.address())))}),
             QString());
    QTRY_VERIFY_WITH_TIMEOUT(!toolItem("Configuration"), patience);
    QVERIFY(!qobject_cast<VornBluetoothDevice *>(radar()->object())->isInRange());
    screenshot("unpaired");
}

WORKBENCH_TEST_MAIN(BluetoothGuestTest)
#include "bluetoothguesttest.moc"
