#include "fickleradar.h"
#include "fleetdesk/fleetdesk.h"
#include "geoshelf/geoshelf.h"
#include "geoshelf/mapsettings.h"
#include "interfaces/icommschannel.h"
#include "interfaces/idebugger.h"
#include "interfaces/idevice.h"
#include "interfaces/idevicefactory.h"
#include "ledgerline/ledgerline.h"
#include "restlessuser.h"
#include "tests/map/mapfiles.h"
#include "tests/radar/benchfiles.h"
#include "tests/radar/benchliveview.h"
#include "tests/support/testworkbench.h"
#include "vornkit/transfer/engine/transfertimeouts.h"
#include "vornkit/vornkit.h"
#include "warningwatch.h"

#include <QPushButton>
#include <QTabWidget>
#include <QThreadPool>

#include <optional>

using namespace std::chrono_literals;
using Mood = RestlessUser::Mood;

namespace {

constexpr int patience = 30000;
constexpr int rounds = 2;
constexpr int stepsPerRound = 150;
constexpr int longestFidgetMs = 3000;
constexpr int componentOrders = 24;

/// What the process holds: its threads by name, its open files, and what lies in its temporary folder.
QStringList holdings()
{
    QThreadPool::globalInstance()->waitForDone();
    QStringList held = QDir::temp().entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &thread : QDir("/proc/self/task").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        held.append("thread " + readFile(thread.filePath() + "/comm").trimmed());
    // Open files by their numbers: a file that was open before may be renamed or replaced meanwhile, as the test
    // runner does with its log, which the process inherits.
    for (const QFileInfo &file : QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::System)) {
        if (file.isSymLink())
            held.append("file " + file.fileName());
    }
    return held;
}

/// The entry with the file's name, where it is an open file.
QString described(const QString &entry)
{
    if (!entry.startsWith("file "))
        return entry;
    return entry + " (" + QFileInfo("/proc/self/fd/" + entry.mid(5)).symLinkTarget() + ")";
}

void checkHoldsNoMoreThan(const QStringList &before)
{
    QStringList surplus;
    const auto isClean = [&] {
        surplus = holdings();
        for (const QString &entry : before)
            surplus.removeOne(entry);
        return surplus.isEmpty();
    };
    if (!QTest::qWaitFor(isClean, patience)) {
        QStringList shown;
        for (const QString &entry : surplus)
            shown.append(described(entry));
        QFAIL(qPrintable("Left behind: " + shown.join(", ")));
    }
}

/// The four components, in the permutation of that number.
void start(TestWorkbench &workbench, int order)
{
    std::vector<std::unique_ptr<PX::Component>> components;
    components.push_back(std::make_unique<Fleetdesk>());
    components.push_back(std::make_unique<Geoshelf>());
    components.push_back(std::make_unique<Ledgerline>());
    components.push_back(std::make_unique<Vornkit>());
    while (!components.empty()) {
        const auto next = components.begin() + order % components.size();
        order /= components.size();
        workbench->addComponent(std::move(*next));
        components.erase(next);
    }
    geoshelf::setCurrentMap(sampleTown());
    workbench->start();
}

QString claimedDevices()
{
    QStringList names;
    for (const IDeviceFactory *factory : PX::getObjects<IDeviceFactory>()) {
        for (const IDevice *device : factory->devices()) {
            if (device->commsChannel() && !device->commsChannel()->isClaimedBy(nullptr))
                names.append(device->name());
        }
    }
    return names.join(", ");
}

QString lastCommands(const QList<FickleRadar *> &radars)
{
    QString text;
    for (const FickleRadar *radar : radars)
        text += QString("\n%1: %2").arg(radar->device()->name(), radar->bench().commands.join(", ").right(200));
    return text;
}

} // namespace

/// The whole workbench under a user who cannot sit still, with radars that cannot be relied on. A seed fixes the
/// choices but not the timing, so a rare fault may take a few runs to show again.
/// ENDURANCE_SEEDS=100-199 runs those seeds in place of the usual ones.
class EnduranceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void leavesNothingBehind_data();
    void leavesNothingBehind();

private:
    void endure(quint32 seed);
    void checkRecovery(TestWorkbench &workbench, RestlessUser &user, const QList<FickleRadar *> &radars);
    void quitWhileBusy(RestlessUser &user, FickleRadar &radar, bool inTransfer);

    QTemporaryDir m_temporaryFolder;
};

void EnduranceTest::initTestCase()
{
    qputenv("TMPDIR", QFile::encodeName(m_temporaryFolder.path()));
    // The example runs without a compiler, and one that is installed would take most of the time.
    qputenv("PATH", QFile::encodeName(m_temporaryFolder.path()));
    transferTimeouts.exchange = 100ms;

    // Qt and the libraries keep some of what they open on first use.
    TestWorkbench workbench;
    start(workbench, 0);
}

void EnduranceTest::leavesNothingBehind_data()
{
    QTest::addColumn<quint32>("seed");
    const QStringList range = qEnvironmentVariable("ENDURANCE_SEEDS", "1-6").split('-');
    for (quint32 seed = range.first().toUInt(); seed <= range.last().toUInt(); ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void EnduranceTest::leavesNothingBehind()
{
    QFETCH(quint32, seed);
    qInfo() << "seed" << seed;
    WarningWatch warnings;
    const QStringList before = holdings();

    endure(seed);
    checkHoldsNoMoreThan(before);
    QCOMPARE(warnings.take().join('\n'), QString());
}

void EnduranceTest::endure(quint32 seed)
{
    const QTemporaryDir folder;
    // The radars are still there when the workbench ends.
    std::optional<FickleRadar> usb, bluetooth, remote;
    TestWorkbench workbench;
    QRandomGenerator random(seed);
    start(workbench, random.bounded(componentOrders));
    const QList radars{&usb.emplace(FickleRadar::Link::Usb), &bluetooth.emplace(FickleRadar::Link::Bluetooth),
                       &remote.emplace(FickleRadar::Link::Tcp)};
    RestlessUser user(workbench, radars, folder.path(), seed);

    const auto disconnectAll = [&] {
        user.choose("Stop");
        std::ranges::for_each(radars, &FickleRadar::leave);
    };
    disconnectAll();
    const QStringList idle = holdings();

    for (int round = 0; round < rounds && !QTest::currentTestFailed(); ++round) {
        std::ranges::for_each(radars, &FickleRadar::arrive);
        user.openProject();
        user.fidget(stepsPerRound);
        checkRecovery(workbench, user, radars);
        disconnectAll();
        checkHoldsNoMoreThan(idle);
    }
    if (QTest::currentTestFailed())
        return;

    if (seed % 3 == 0) {
        std::ranges::for_each(radars, &FickleRadar::arrive);
        user.setMood(Mood::Restless);
        const QDeadlineTimer moment(random.bounded(longestFidgetMs));
        user.quitWhen([&] { return moment.hasExpired(); }, patience);
    } else {
        quitWhileBusy(user, *radars[random.bounded(radars.size())], seed % 3 == 1);
    }
}

void EnduranceTest::checkRecovery(TestWorkbench &workbench, RestlessUser &user, const QList<FickleRadar *> &radars)
{
    const auto closeTabs = [&] {
        while (workbench.tabs()->count() > 0)
            emit workbench.tabs()->tabCloseRequested(0);
    };
    // The form is enabled once the radar has answered all its questions.
    const auto showsProperties = [&] {
        const QWidget *page = workbench.tabs()->currentWidget();
        const auto *erase = page ? page->findChild<QPushButton *>("eraseStorageButton") : nullptr;
        return erase && erase->isEnabled();
    };

    for (FickleRadar *radar : radars)
        radar->bench().faults = {};
    closeTabs();
    const auto isFree = [] { return claimedDevices().isEmpty(); };
    if (!QTest::qWaitFor(isFree, patience))
        QFAIL(qPrintable("Still claimed: " + claimedDevices() + lastCommands(radars)));

    for (FickleRadar *radar : radars) {
        // A link that was dropped in the last step may take the first attempt with it.
        const auto isUsable = [&] {
            if (workbench.tabs()->count() == 0 && !QApplication::activeModalWidget()) {
                radar->arrive();
                user.openTool(radar->device(), "Properties");
            }
            return showsProperties();
        };
        if (!QTest::qWaitFor(isUsable, patience))
            QFAIL(qPrintable("Not usable:" + lastCommands({radar})));
        closeTabs();
    }
}

/// With a simulation running, and a transfer or a live view.
void EnduranceTest::quitWhileBusy(RestlessUser &user, FickleRadar &radar, bool inTransfer)
{
    radar.arrive();
    radar.fillLogs();
    radar.bench().module<BenchFiles>().toComputer.quality.bytesPerMillisecond = 1;
    user.openProject();
    user.choose("Run");
    user.setMood(Mood::Agreeable);
    QTimer::singleShot(0, &user,
                       [&] { user.openTool(radar.device(), inTransfer ? "Data Download" : "Signal Viewer"); });

    const auto isBusy = [&] {
        const QWidget *dialog = QApplication::activeModalWidget();
        return inTransfer ? dialog && dialog->inherits("FileTransferDialog")
                          : radar.bench().module<BenchLiveView>().isStreaming();
    };
    QVERIFY(user.quitWhen(isBusy, patience));
    QVERIFY(!PX::getObject<IDebugger>()->isIdle());
}

WORKBENCH_TEST_MAIN(EnduranceTest)

#include "endurancetest.moc"
