// The real workbench on a real kernel, against radars that are USB HID gadgets bridged to bench-radar. Runs inside the
// guest that kerneltest.sh boots, as root; it plugs and unplugs the gadgets itself.

#include "fleetdesk/fleetdesk.h"
#include "guestwatch.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/icommschannel.h"
#include "interfaces/idevice.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "tests/support/trees.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/core/link/vorncommschannel.h"
#include "vornkit/transfer/files/datadownload.h"
#include "vornkit/transfer/files/downloadselectiondialog.h"
#include "vornkit/vornkit.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <hidapi.h>

#include <algorithm>
#include <ctime>
#include <numeric>
#include <tuple>

using namespace std::chrono_literals;

namespace {

/// The guest is emulated and slow.
constexpr int patience = 180000;
const QString completeText = "File transfer completed succesfully!";
/// Downloads, each with the link alone timed after it.
constexpr int linkPairs = 3;

QString environment(const char *name)
{
    return qEnvironmentVariable(name);
}

/// One gadget radar: its configfs folder, its bridge's control FIFO and the folder of bench-radar's logs.
struct Radar {
    int number;

    QString gadget() const { return environment("KERNEL_GADGETS") + QString("/radar%1").arg(number); }
    QString serial() const { return QString::asprintf("KERNEL%04d", number); }
    QString logFolder() const { return environment("KERNEL_RADAR_LOGS").split(':').value(number - 1); }

    /// Already plugged in is no failure.
    void plugIn() const { write("UDC", QString("dummy_udc.%1\n").arg(number - 1).toLatin1()); }
    void unplug() const { write("UDC", "\n"); }
    /// The path of its hidraw node for hidapi, empty while it is unplugged.
    QByteArray hidPath() const
    {
        QByteArray path;
        hid_device_info *devices = hid_enumerate(0x1f1e, 0x8000);
        for (const hid_device_info *device = devices; device; device = device->next) {
            if (device->serial_number && QString::fromWCharArray(device->serial_number) == serial())
                path = device->path;
        }
        hid_free_enumeration(devices);
        return path;
    }

    void tellBridge(const QByteArray &line) const
    {
        QFile fifo(QString("/tmp/bridge%1").arg(number));
        if (!fifo.open(QIODevice::WriteOnly) || fifo.write(line + '\n') < 0)
            qFatal("The bridge of radar %d cannot be told %s", number, line.constData());
    }

private:
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(gadget() + '/' + name);
        // The gadget refuses to be bound or unbound twice, which is no failure here.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("Cannot write %s of radar %d", qPrintable(name), number);
        file.write(bytes);
    }
};

const Radar first{1};
const Radar second{2};

QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files))
        files.insert(entry.fileName(), readFile(entry.filePath()));
    return files;
}

void printFigure(const char *name, double value)
{
    std::printf("figure %s %.3f\n", name, value);
    std::fflush(stdout);
    writeFile(environment("KERNEL_RESULTS") + "/figure-" + name, QByteArray::number(value, 'f', 3));
}

/// What each thread of this process has used: its processor time in milliseconds and how often it woke.
struct ThreadUse {
    double cpuMs = 0;
    long wakeUps = 0;
};

QMap<QString, ThreadUse> threadUse()
{
    QMap<QString, ThreadUse> use;
    for (const QString &task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = "/proc/self/task/" + task;
        const QString name = QString::fromLatin1(readFile(folder + "/comm").trimmed()) + ' ' + task;
        const QByteArray status = readFile(folder + "/status");
        const int switches = status.indexOf("voluntary_ctxt_switches:");
        use[name] = {readFile(folder + "/schedstat").split(' ').value(0).toDouble() / 1e6,
                     status.mid(switches + 24, status.indexOf('\n', switches) - switches - 24).trimmed().toLong()};
    }
    return use;
}

void printThreadUse(const char *what, const QMap<QString, ThreadUse> &before)
{
    const QMap<QString, ThreadUse> after = threadUse();
    for (auto thread = after.begin(); thread != after.end(); ++thread) {
        const ThreadUse earlier = before.value(thread.key());
        std::printf("%s: thread %s used %.1f ms and woke %ld times\n", what, qPrintable(thread.key()),
                    thread->cpuMs - earlier.cpuMs, thread->wakeUps - earlier.wakeUps);
    }
}

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

class KernelGuestTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    /// Each scenario begins with the first radar plugged in and working, and the second one away.
    void init();
    void cleanupTestCase();

    void listsTheRadarThatWasThereFirst();
    void changesASettingThatTheRadarKeeps();
    void downloadsLogsByteForByte();
    void measuresTheLinkAlone();
    void unpluggingInMidReplyLeavesNoClaim();
    void unpluggingInMidDownloadIsTold();
    void keepsTwoRadarsApart();
    void aRadarThatStopsReadingFreezesNothing();
    void measuresTheIdleCost();

private:
    QTreeWidget *devices() const { return qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Fleetdesk")); }
    QList<IDevice *> radars() const { return PX::getObject<VornDeviceFactory>()->devices(); }
    IDevice *radar(const Radar &which) const;
    QTreeWidgetItem *toolItem(const Radar &which, const QString &tool) const;
    /// The tree of the editor in front: the tab widget keeps the editors that it no longer shows.
    QTreeWidget *settingsTree() const
    {
        QWidget *page = m_workbench->tabs()->currentWidget();
        auto *tree = qobject_cast<QTreeWidget *>(page);
        return tree || !page ? tree : page->findChild<QTreeWidget *>();
    }
    bool openConfiguration(const Radar &which);
    QString setting(const QString &label) const;
    void type(const QString &label, const QString &text);
    /// Downloads every log of the radar into a new folder, answering the dialogs; the texts of the messages. The time
    /// from the user's choice to the first message, in milliseconds, goes to took.
    QStringList download(const Radar &which, const QString &folder, qint64 *took = nullptr);
    void screenshot(const QString &name);
    /// As the user closes every tab.
    void closeEditors();

    std::unique_ptr<TestWorkbench> m_workbench;
    /// Downloads every log into a new folder and compares them with the radar's; the rate in kB/s, 0 on failure.
    double downloadRate();
    /// What hidapi alone reads of the radar's flood, with the workbench's channel closed, in kB/s; 0 on failure.
    double linkAloneRate();

    /// Of the first download and those of the pairs after it, in kB/s.
    QList<double> m_downloadRates;
    qint64 m_downloadBytes = 0;
};

void KernelGuestTest::initTestCase()
{
    m_workbench = std::make_unique<TestWorkbench>();
    m_workbench->start<Vornkit, Fleetdesk>();
    m_workbench->window()->resize(1280, 800);
}

void KernelGuestTest::init()
{
    closeEditors();
    for (const Radar *each : {&first, &second}) {
        each->tellBridge("accept");
        each->tellBridge("release");
    }
    second.unplug();
    first.plugIn();
    QTRY_VERIFY_WITH_TIMEOUT(radars().size() == 1 && toolItem(first, "Configuration"), patience);
}

void KernelGuestTest::cleanupTestCase()
{
    m_workbench.reset();
}

IDevice *KernelGuestTest::radar(const Radar &which) const
{
    for (IDevice *device : radars()) {
        if (device->deviceId() == which.serial())
            return device;
    }
    return nullptr;
}

QTreeWidgetItem *KernelGuestTest::toolItem(const Radar &which, const QString &tool) const
{
    IDevice *device = radar(which);
    for (int index = 0; device && index < devices()->topLevelItemCount(); ++index) {
        QTreeWidgetItem *item = devices()->topLevelItem(index);
        if (item->data(0, Qt::UserRole).value<void *>() == static_cast<void *>(device))
            return findChildItem(item, tool);
    }
    return nullptr;
}

bool KernelGuestTest::openConfiguration(const Radar &which)
{
    if (!QTest::qWaitFor([&] { return toolItem(which, "Configuration"); }, patience))
        return false;
    doubleClickItem(toolItem(which, "Configuration"));
    return QTest::qWaitFor([this] { return settingsTree() && settingsTree()->topLevelItemCount() > 0; }, patience);
}

QString KernelGuestTest::setting(const QString &label) const
{
    const QTreeWidgetItem *item = findItem(settingsTree(), label);
    return item ? item->text(1) : QString();
}

void KernelGuestTest::type(const QString &label, const QString &text)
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

QStringList KernelGuestTest::download(const Radar &which, const QString &folder, qint64 *took)
{
    QElapsedTimer clock;
    const ShownBoxes boxes([&] {
        if (took && *took < 0)
            *took = clock.elapsed();
    });
    auto *protocol = qobject_cast<DataDownload *>(radar(which)->protocols().rbegin()[1]->object());
    ICommsChannel *channel = radar(which)->commsChannel();
    protocol->activate();
    {
        // Gone before the download begins, with its timer.
        const DialogUser<DownloadSelectionDialog> user([folder, &clock](DownloadSelectionDialog *dialog) {
            dialog->findChild<QLineEdit *>("folderLineEdit")->setText(folder);
            dialog->findChild<QRadioButton *>("allDataRadioButton")->click();
            clock.start();
            dialog->accept();
        });
        protocol->open();
    }
    std::ignore = QTest::qWaitFor(
        [&] { return !boxes.texts.isEmpty() && !QApplication::activeModalWidget() && channel->isClaimedBy(nullptr); },
        patience);
    return boxes.texts;
}

void KernelGuestTest::closeEditors()
{
    auto *editors = PX::getObject<IEditorManager>();
    for (int left = 10; left > 0 && editors->currentEditor(); --left)
        editors->closeEditor(editors->currentEditor(), false);
    // A tool opens its editor anew only once the closed one is gone.
    flushDeletes();
}

void KernelGuestTest::screenshot(const QString &name)
{
    const QString path = environment("KERNEL_RESULTS") + '/' + name + ".png";
    if (!m_workbench->window()->grab().save(path))
        qWarning("Cannot save %s", qPrintable(path));
}

void KernelGuestTest::listsTheRadarThatWasThereFirst()
{
    QTRY_VERIFY_WITH_TIMEOUT(toolItem(first, "Configuration"), patience);
    QCOMPARE(radars().size(), 1);
    QCOMPARE(radar(first)->commsChannel()->type(), int(ICommsChannel::UsbHid));
    screenshot("listed");
}

void KernelGuestTest::changesASettingThatTheRadarKeeps()
{
    QVERIFY(openConfiguration(first));
    QCOMPARE(setting("Speed limit"), "50");
    type("Speed limit", "80");
    QTRY_VERIFY_WITH_TIMEOUT(radar(first)->commsChannel()->isClaimedBy(nullptr), patience);
    screenshot("configuration");
    closeEditors();

    // Read back from the radar, which a new Configuration asks again.
    QVERIFY(openConfiguration(first));
    QCOMPARE(setting("Speed limit"), "80");
    closeEditors();
}

void KernelGuestTest::downloadsLogsByteForByte()
{
    const double rate = downloadRate();
    QVERIFY(rate > 0);
    m_downloadRates = {rate};
}

void KernelGuestTest::measuresTheLinkAlone()
{
    const double share = middleShare(
        radar(first), m_downloadRates, linkPairs, [this] { return downloadRate(); }, [this] { return linkAloneRate(); },
        "hidapi alone", patience);
    QVERIFY(share > 0);
    printFigure("kernel_link_share", share);
}

double KernelGuestTest::downloadRate()
{
    const QTemporaryDir folder;
    qint64 took = -1;
    const auto threads = threadUse();
    // The bridge counts the reports of the download alone.
    first.tellBridge("counts");
    const QStringList told = download(first, folder.path(), &took);
    first.tellBridge("counts");
    printThreadUse("during the download", threads);
    if (told != QStringList{completeText}) {
        qWarning("The download ended with \"%s\"", qPrintable(told.join("\", \"")));
        return 0;
    }
    const auto expected = filesIn(first.logFolder());
    if (expected.size() != 28 || filesIn(folder.path()) != expected) {
        qWarning("The %d logs received differ from the radar's %d", int(filesIn(folder.path()).size()),
                 int(expected.size()));
        return 0;
    }
    m_downloadBytes = 0;
    for (const QByteArray &log : expected)
        m_downloadBytes += log.size();
    std::printf("download of %lld bytes in %lld ms\n", m_downloadBytes, took);
    return double(m_downloadBytes) / took;
}

double KernelGuestTest::linkAloneRate()
{
    // The workbench lets go of the radar first, so that its reader takes none of the reports.
    radar(first)->close();
    hid_device *device = hid_open_path(first.hidPath());
    if (!device)
        return 0;
    // As many reports as the download's bytes fill, so that the link alone is timed over as long a stretch of the
    // emulator's ups and downs as the download was. The first of them alone, as the figure was once taken, for
    // comparison.
    const int reports = int(std::max<qint64>(m_downloadBytes / 63, 1500));
    constexpr int firstReports = 1500;
    unsigned char report[65];
    QElapsedTimer timer;
    qint64 firstMs = 0;
    first.tellBridge("flood " + QByteArray::number(reports));
    int received = 0;
    while (received < reports && hid_read_timeout(device, report, sizeof report, 10000) > 0) {
        if (received++ == 0)
            timer.start();
        if (received == firstReports)
            firstMs = timer.elapsed();
    }
    const double rate = 63.0 * (received - 1) / std::max<qint64>(timer.elapsed(), 1);
    hid_close(device);
    std::printf("hidapi alone: %d reports of %d, %.1f kB/s (the first %d, %.1f kB/s)\n", received, reports, rate,
                firstReports, 63.0 * (firstReports - 1) / std::max<qint64>(firstMs, 1));
    return received == reports ? rate : 0;
}

void KernelGuestTest::unpluggingInMidReplyLeavesNoClaim()
{
    first.tellBridge("hold");
    doubleClickItem(toolItem(first, "Configuration"));
    ICommsChannel *channel = radar(first)->commsChannel();
    QTRY_VERIFY_WITH_TIMEOUT(!channel->isClaimedBy(nullptr), patience);
    const QSignalSpy closings(radar(first)->object(), SIGNAL(deviceClosed()));
    first.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!closings.isEmpty(), patience);
    QTRY_VERIFY_WITH_TIMEOUT(radars().isEmpty(), patience);
    QVERIFY(channel->isClaimedBy(nullptr));
    QTRY_VERIFY(m_workbench->tabTitles().isEmpty());
    first.tellBridge("release");

    first.plugIn();
    QVERIFY(openConfiguration(first));
    QCOMPARE(setting("Speed limit"), "80");
    closeEditors();
}

void KernelGuestTest::unpluggingInMidDownloadIsTold()
{
    const QTemporaryDir folder;
    // Early on, once a few logs have come, while the progress dialog runs its own event loop.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QDir(folder.path()).entryList(QDir::Files).size() >= 3) {
            watch.stop();
            screenshot("downloading");
            first.unplug();
        }
    });
    watch.start(20);
    const QStringList told = download(first, folder.path());
    watch.stop();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains("lost") || told[0].contains("not"), qPrintable(told[0]));
    QTRY_VERIFY_WITH_TIMEOUT(radars().isEmpty(), patience);

    first.plugIn();
    QTRY_VERIFY_WITH_TIMEOUT(radar(first), patience);
    QCOMPARE(download(first, folder.path()), QStringList{completeText});
    QVERIFY(filesIn(folder.path()) == filesIn(first.logFolder()));
}

void KernelGuestTest::keepsTwoRadarsApart()
{
    second.plugIn();
    QTRY_VERIFY_WITH_TIMEOUT(toolItem(second, "Configuration"), patience);
    QStringList listed;
    for (const IDevice *each : radars())
        listed << each->deviceId();
    QCOMPARE(listed, (QStringList{first.serial(), second.serial()}));
    screenshot("two-radars");

    QVERIFY(openConfiguration(second));
    QCOMPARE(setting("Speed limit"), "50");
    type("Speed limit", "30");
    QTRY_VERIFY_WITH_TIMEOUT(radar(second)->commsChannel()->isClaimedBy(nullptr), patience);
    closeEditors();
    QVERIFY(openConfiguration(first));
    QCOMPARE(setting("Speed limit"), "80");
    closeEditors();
    QVERIFY(openConfiguration(second));
    QCOMPARE(setting("Speed limit"), "30");
    closeEditors();
    second.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(radars().size() == 1, patience);
}

void KernelGuestTest::aRadarThatStopsReadingFreezesNothing()
{
    // The gadget takes a few reports before it stops taking more: fill them, until the kernel gives up on one after
    // its own time-out of five seconds, far longer than the writer's deadline.
    first.tellBridge("refuse");
    hid_device *device = hid_open_path(first.hidPath());
    QVERIFY(device);
    unsigned char empty[65] = {};
    int taken = 0;
    while (taken < 64 && hid_write(device, empty, sizeof empty) > 0)
        ++taken;
    hid_close(device);
    std::printf("the refusing radar took %d reports before the kernel gave up\n", taken);

    const QSignalSpy errors(radar(first)->object(), SIGNAL(deviceError(int)));
    const Turns turns;
    doubleClickItem(toolItem(first, "Configuration"));
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, patience);
    std::printf("the longest stall of the GUI thread meanwhile: %lld ms\n", turns.longestGapMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_workbench->tabTitles().isEmpty(), patience);
    QVERIFY(radar(first)->commsChannel()->isClaimedBy(nullptr));
    screenshot("refused");

    first.tellBridge("accept");
    QVERIFY(openConfiguration(first));
    QCOMPARE(setting("Speed limit"), "80");
    closeEditors();
}

void KernelGuestTest::measuresTheIdleCost()
{
    // 30 s each way, in windows of 5 s that take turns in three rounds, so that what the emulator does meanwhile falls
    // on both alike. The median window stands for each side, so that a burst, or what a closed tool leaves to tidy,
    // does not make the figure.
    constexpr auto window = 5s;
    constexpr int rounds = 3;
    constexpr int windowsInARound = 2;
    QList<double> open, none;
    // In a plain event loop: QTest::qWait() wakes every few milliseconds, which would be most of what is measured.
    const auto idleCpu = [&](const char *what, QList<double> &used) {
        QTest::qWait(1000);
        const auto threads = threadUse();
        for (int count = 0; count < windowsInARound; ++count) {
            const double before = cpuSeconds();
            QEventLoop loop;
            QTimer::singleShot(window, &loop, &QEventLoop::quit);
            loop.exec();
            used.append(cpuSeconds() - before);
        }
        printThreadUse(what, threads);
    };
    for (int round = 0; round < rounds; ++round) {
        // With the radar's channel open, after a tool has claimed and released it.
        first.plugIn();
        QVERIFY(openConfiguration(first));
        closeEditors();
        QTRY_VERIFY(radar(first)->commsChannel()->isClaimedBy(nullptr));
        idleCpu("with a radar open", open);
        first.unplug();
        QTRY_VERIFY_WITH_TIMEOUT(radars().isEmpty(), patience);
        idleCpu("with none", none);
    }
    const auto summary = [](QList<double> used) {
        QStringList each;
        for (const double seconds : used)
            each << QString::number(seconds * 1000, 'f', 1);
        std::sort(used.begin(), used.end());
        return std::tuple(each.join(' '), std::accumulate(used.begin(), used.end(), 0.0),
                          (used[used.size() / 2 - 1] + used[used.size() / 2]) / 2);
    };
    const auto [openWindows, openTotal, openMedian] = summary(open);
    const auto [noneWindows, noneTotal, noneMedian] = summary(none);
    std::printf("ms in each window of %lld s, in turns: %s with a radar open; %s with none\n",
                qlonglong(window.count()), qPrintable(openWindows), qPrintable(noneWindows));
    std::printf(
        "idle CPU over %lld s: %.3f s with a radar open, %.3f s with none, a share of %.3f; the median windows' "
        "share %.3f\n",
        qlonglong(window.count() * rounds * windowsInARound), openTotal, noneTotal,
        openTotal / std::max(noneTotal, 0.001), openMedian / std::max(noneMedian, 0.0001));
    printFigure("kernel_idle_cpu_share", openMedian / std::max(noneMedian, 0.0001));
}

WORKBENCH_TEST_MAIN(KernelGuestTest)
#include "kernelguesttest.moc"
