/*
 * Runs programs on the simulated radar inside a whole workbench and checks what a user, a tool or
 * the program itself would notice. Most tests make a SimulatorRig, start a program through the
 * debugger, and then watch the lamps, the serial output, the posted commands or the answers to
 * commands on the device's channel. The program runs on a thread of its own, so its effects are
 * awaited with the QTRY macros, while what is compared directly has to be true at once. A few
 * tests drive the channel, the simulator or the worker alone, with the test's thread in the part
 * of a busy receiver.
 */
#include "atelion/simulator/digitdisplay.h"
#include "atelion/simulator/simulator.h"
#include "interfaces/host/isimulator.h"
#include "interfaces/host/itargetsimulator.h"
#include "interfaces/icommschannel.h"
#include "interfaces/idebugger.h"
#include "interfaces/idevice.h"
#include "simulatorrig.h"
#include "tests/support/testmain.h"
#include "tests/support/trees.h"
#include "vornkit/apps/machine/simulatorsettings.h"
#include "vornkit/apps/simulator/vornsimulatorcommschannel.h"
#include "vornkit/apps/simulator/vornsimulatorworker.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/core/tempdir.h"
#include "vornkit/vornkit.h"

#include <QDial>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>

#include <thread>

namespace {

const QByteArray infoAnswer = "200 INFO OK\r\nPlatform=vornsim\r\nBootVersion=1.00.0000\r\n"
                              "DeviceId=000000000000000000000000\r\nApp=vornsim\r\nAppVersion=1.00.0000\r\n.\r\n";
const QByteArray setOk = "200 SET OK\r\n.\r\n";
const QByteArray setFailed = "400 SET FAILED\r\n.\r\n";
const QByteArray noSettings = "200 SETTINGS OK\r\n.\r\n";
// The range of limit is 10 to 100, which the SET rows below probe at its upper end.
const QByteArray probeSettings = "INT limit 50 10 100 50\r\nFLOAT gain 1.5 0.5 4 1.5\r\n.\r\n";

// The program registers its parameters on its own thread some time after the start. Until then the
// settings are empty and each SET fails, so tests that use them wait here first.
bool waitForParameters(const SimulatorRig &rig)
{
    return QTest::qWaitFor([&rig] { return rig.ask("SETTINGS\r\n") != noSettings; });
}

class CountingTarget : public QObject, public ITargetSimulator
{
    Q_OBJECT
    Q_INTERFACES(ITargetSimulator)

public:
    QObject *object() override { return this; }
    // Leaves the caller's values as they are; the tests need just the number of calls.
    void currentTarget(int *, int *, double *) override { ++polls; }

    int polls = 0;
};

class Client : public QObject
{
    Q_OBJECT

public:
    ICommsChannel *channel = nullptr;

public slots:
    void onDeviceOpened(ICommsChannel *opened) { channel = opened; }
};

/// A tool that holds the channel, and lets it go when asked or not.
class Holder : public QObject
{
    Q_OBJECT

public:
    Holder(const QString &name, bool yields)
        : m_yields(yields)
    {
        setObjectName(name);
    }

    // Invokable, so that it can be called by its name through the meta-object, without knowledge
    // of this class.
    Q_INVOKABLE bool canReleaseCommsChannel() const { return m_yields; }

private:
    const bool m_yields;
};

} // namespace

class SimulatedDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void comesAndGoesWithTheRun();
    void handsOverItsChannelAtOnce();
    void answersCommands_data();
    void answersCommands();
    void setReachesTheProgram();
    void sendsTheSettingsMapUnchanged();
    void keepsAnswersWholeAndInOrder();
    void showsOnlyTheGrantedClaim();
    void isConfiguredLikeAnyRadar();
    void speedSignShowsAndLogsVehicles();
    void stopBreaksOffBusyProgram_data();
    void stopBreaksOffBusyProgram();
    void faultsAreShownOncePerKind();
    void floodLeavesTheWindowsWorking();
    void aPosterIsHeldBackWhileNothingIsTaken();
    void pollsDoNotPileUp();
    void stopBeforeTheMachineIsHandedOver();
    void quittingEndsTheThread();
};

void SimulatedDeviceTest::comesAndGoesWithTheRun()
{
    SimulatorRig rig;
    QStringList events;
    const auto *factory = PX::getObject<VornDeviceFactory>();
    // Declared last, so it is destroyed first and takes the connections with it. When the rig goes
    // down afterwards, nothing is appended to a list that no longer exists.
    QObject context;
    connect(factory, &VornDeviceFactory::deviceConnected, &context, [&] { events.append("connected"); });
    connect(factory, &VornDeviceFactory::deviceDisconnected, &context, [&] { events.append("disconnected"); });
    QSignalSpy started(rig.debugger()->object(), SIGNAL(started()));
    QSignalSpy finished(rig.debugger()->object(), SIGNAL(finished()));

    // Stopping without a run must do nothing; the counts at the end would show an extra
    // finished().
    rig.debugger()->stop();
    rig.run(programPath("device/endless-main"));
    QCOMPARE(rig.device()->name(), "Vorn Simulated Device");
    QCOMPARE(rig.device()->id(), "com.revuvedavazudivavod.vornkit.vornsimulatordevice");
    QVERIFY(rig.workbench.toolWindow("Simulator")->isVisible());
    const QPointer first = rig.device()->object();

    // The endless program is still running here. The new run replaces its device, which gives a
    // second pair of events, yet to the debugger it stays one session with one started() and one
    // finished().
    rig.run(programPath("device/probe"));
    QVERIFY(!rig.debugger()->isIdle());
    QTRY_COMPARE(rig.litLamps(), "LED 2 3");
    // The old device is not deleted within the call but later, from the event loop.
    QTRY_VERIFY(!first);

    rig.debugger()->stop();
    QVERIFY(rig.debugger()->isIdle());
    QVERIFY(!rig.device());
    QCOMPARE(events, QStringList({"connected", "disconnected", "connected", "disconnected"}));
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished.size(), 1);
    QTRY_COMPARE(rig.litLamps(), "");
}

void SimulatedDeviceTest::handsOverItsChannelAtOnce()
{
    SimulatorRig rig;
    rig.debugger()->start({});
    Client client;
    // The text has the 1 that SLOT() puts in front but lacks the parameter list, so it names no
    // slot. The request is refused and nothing is called.
    QVERIFY(!rig.device()->requestCommsChannel(&client, "1onDeviceOpened"));
    QVERIFY(!client.channel);
    QVERIFY(rig.device()->requestCommsChannel(&client, SLOT(onDeviceOpened(ICommsChannel *))));
    // No event loop has run since the request, so the slot was called within it.
    QCOMPARE(client.channel, rig.device()->commsChannel());
    QCOMPARE(client.channel->type(), ICommsChannel::Simulator);

    // Without a project type there is no machine.
    QCOMPARE(rig.ask("SETTINGS\r\nSET limit 70\r\nSETDISPLAYPROFILE 0 0,1\r\n"), noSettings + setFailed);
}

void SimulatedDeviceTest::answersCommands_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");
    const auto row = [](const char *what, const QByteArray &command, const QByteArray &answer) {
        QTest::newRow(what) << command << answer;
    };
    row("settings", "SETTINGS de\r\n", "200 SETTINGS OK\r\n" + probeSettings);
    row("info, by its first letters", "INFOX\r\n", infoAnswer);
    // The character 3 throws away what was typed before it, so INFO is left. The carriage return
    // alone ends a line, and the next row shows that a line feed alone does not.
    row("line discarded", "SETT\3INFO\r", infoAnswer);
    row("line not ended", "INFO\n", "");
    // The unknown command is quoted between two blanks, and here it is empty.
    row("empty line", "\r", "600  Command Unknown\r\n.\r\n");
    // The marker has to come back as it was sent, which an answer filled in with QString::arg()
    // could spoil.
    row("not modelled", "GETLOGS %1 2\r\n", "600 GETLOGS %1 2 Command Unknown\r\n.\r\n");
    row("light", "GETLIGHTLEVEL\r\n", "200 GETLIGHTLEVEL OK\r\n1\r\n.\r\n");
    row("time set", "TIME 1 2 2020 3 4 5\r\n", "200 TIME OK\r\n.\r\n");
    row("time half set", "TIME 1 2 2020\r\n", "");
    row("files", "RECEIVEFILES\r\n", "201 RECEIVEFILES OK Waiting for files.\r\n.\r\n");
    // 100 is the upper end of the range and still allowed, 101 in the next row is not. SETTINGS
    // also begins with SET, so the longer name has to be recognised first.
    row("set, by its first letters", "SETX limit 100\r\n", setOk);
    row("set above the range", "SET limit 101\r\n", setFailed);
    row("set without a value", "SET limit\r\n", setFailed);
    // The second blank makes the name empty.
    row("set with two blanks", "SET  limit 20\r\n", setFailed);
    row("set of an unknown name", "SET speed 20\r\n", setFailed);
    // NaN is neither below the minimum nor above the maximum, so a check for those two alone would
    // let it pass.
    row("set to NaN", "SET gain nan\r\n", setFailed);
}

void SimulatedDeviceTest::answersCommands()
{
    QFETCH(QByteArray, command);
    SimulatorRig rig;
    rig.run(programPath("device/probe"));
    QVERIFY(waitForParameters(rig));
    QTEST(rig.ask(command), "answer");
}

void SimulatedDeviceTest::setReachesTheProgram()
{
    SimulatorRig rig;
    rig.run(programPath("device/probe"));
    QVERIFY(waitForParameters(rig));
    // A command may arrive in pieces. Nothing is answered until the line ends, and the name is
    // then found although it is written in capitals.
    QCOMPARE(rig.ask("SET LIM"), "");
    QCOMPARE(rig.ask("IT 70\r\n"), setOk);
    QTRY_VERIFY(rig.serial.contains("parameter limit 70 384\n"));

    // Here 0 is in range, so it is not the range that refuses the text.
    ProgramBuilder program;
    program.call("registerIntParameter", {program.addString("count"), 0, 2'000'000, 1'234'567});
    program.call("registerFloatParameter", {program.addString("level"), 0.0f, 1.0f, 0.1f});
    rig.run(rig.save(program));
    QVERIFY(waitForParameters(rig));
    QCOMPARE(rig.ask("SET count many\r\nSET count 1.5\r\nSET level low\r\n"), setFailed.repeated(3));
    // The refused values have changed nothing. The numbers are written in their shortest full
    // form, not as 1.23457e+06 or 0.100000001.
    QCOMPARE(rig.ask("SETTINGS\r\n"),
             "200 SETTINGS OK\r\nINT count 1234567 0 2000000 1234567\r\nFLOAT level 0.1 0 1 0.1\r\n.\r\n");
}

void SimulatedDeviceTest::sendsTheSettingsMapUnchanged()
{
    SimulatorRig rig;
    TempDir folder;
    // Has characters of two and three bytes in UTF-8, which a conversion on the way would damage.
    const QByteArray map = "<vornSettingsMap>Höchstgeschwindigkeit – 速度</vornSettingsMap>";
    // The map is named after the program without its last suffix, plus the language: probe.v2.amx
    // leads to probe.v2.en.
    QVERIFY(writeFile(folder.path() + "/probe.v2.en", map));
    QVERIFY(writeFile(folder.path() + "/probe.v2.de", "not the system's language"));
    const QString program = rig.workbench.dataPath() + "/probe.v2.amx";
    QVERIFY(QFile::copy(programPath("device/probe"), program));

    // The folder travels as a plain pointer, so it has to exist for as long as the setting is
    // there.
    rig.run(program, {{RunSetting::tempDir, QVariant::fromValue<void *>(&folder)}});
    QVERIFY(waitForParameters(rig));
    // The language in the command does not choose the map; the one for the system's language is
    // sent.
    QCOMPARE(rig.ask("SETTINGS de\r\n"), "200 SETTINGS OK\r\nSETTINGSMAP " + map.toBase64() + "\r\n" + probeSettings);
    // The setting is looked up for each answer, so the map disappears while the same run goes on.
    // This also drops the pointer before the folder is destroyed.
    rig.debugger()->settings().remove(RunSetting::tempDir);
    QCOMPARE(rig.ask("SETTINGS\r\n"), "200 SETTINGS OK\r\n" + probeSettings);
}

void SimulatedDeviceTest::keepsAnswersWholeAndInOrder()
{
    VornSimulatorCommsChannel channel("Simulator");
    // Connected before the lambda below, so the spy has already counted a piece when the lambda
    // asks for the number.
    QSignalSpy pieces(&channel, &VornCommsChannel::onDataAvailable);
    QSignalSpy opened(&channel, &VornCommsChannel::opened);
    channel.open();
    connect(&channel, &VornCommsChannel::onDataAvailable, this, [&] {
        // Writes a command in the middle of the answer to INFO. Its own answer must wait until the
        // first one is complete, or the two would be mixed.
        if (pieces.size() == 1)
            channel.write("SET\r\n");
    });
    channel.write("INFO\r\n");
    QCOMPARE(channel.readAll(), infoAnswer + setFailed);
    QCOMPARE(pieces.size(), 7);

    // As a file transfer writes.
    std::jthread([&channel] { channel.write("TIME\r\n"); }).join();
    // The answer to a write from another thread comes through the event loop, so there is nothing
    // to read until the wait below.
    QCOMPARE(channel.readAll(), "");
    QVERIFY(pieces.wait());
    // The time is on the first line, after the 12 characters of "200 TIME OK ", and takes 19
    // characters.
    QDateTime time = QDateTime::fromString(channel.readAll().mid(12, 19), "dd/MM/yyyy hh:mm:ss");
    // Declares the text to be UTC without converting it. Ten minutes of tolerance are less than
    // the offsets of time zones, so local time would be noticed on a computer outside UTC.
    time.setTimeSpec(Qt::UTC);
    QVERIFY(time.isValid() && std::abs(time.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    // open() was called above and must not have announced itself.
    QVERIFY(opened.isEmpty());
}

void SimulatedDeviceTest::showsOnlyTheGrantedClaim()
{
    SimulatorRig rig;
    rig.debugger()->start({});
    ICommsChannel *channel = rig.device()->commsChannel();
    const auto *connections = qobject_cast<QTreeWidget *>(rig.workbench.toolWindow("Connections"));
    const auto status = [connections] { return connections->topLevelItem(0)->text(1); };
    // The channel is known here through its interface, which has no signals, so the signal is
    // named as text on its QObject.
    QSignalSpy changes(channel->object(), SIGNAL(claimChanged(QObject *, QObject *)));
    // Such as "reader>-" for a release.
    const auto lastChange = [&changes] {
        const auto name = [](const QVariant &holder) {
            const auto *object = holder.value<QObject *>();
            return object ? object->objectName() : "-";
        };
        return name(changes.last().at(0)) + '>' + name(changes.last().at(1));
    };
    QCOMPARE(status(), "Idle");

    // No holder yet, and still a change to tell.
    QVERIFY(channel->release());
    QCOMPARE(lastChange(), "->-");

    Holder yielding("yielding", true);
    Holder stubborn("stubborn", false);
    QVERIFY(channel->claim("Reading", &stubborn));
    // The same holder claims again: the status changes, but the holder does not, so no further
    // change is told. The count of 2 is the release and the first claim.
    QVERIFY(channel->claim("Writing", &stubborn));
    QCOMPARE(changes.size(), 2);
    QCOMPARE(status(), "Writing");
    // The holder does not let go, so the claim fails and the status must not show "Uploading" even
    // though it was asked for.
    QVERIFY(!channel->claim("Uploading", &yielding));
    QCOMPARE(status(), "Writing");
    QVERIFY(channel->isClaimedBy(&stubborn));

    QVERIFY(channel->release());
    QVERIFY(channel->claim("Reading", &yielding));
    // The holder lets go when asked. The handover is told as one change from the old holder to the
    // new one, not as a release and a claim.
    QVERIFY(channel->claim("Erasing", &stubborn));
    QCOMPARE(status(), "Erasing");
    QCOMPARE(lastChange(), "yielding>stubborn");

    // The pieces of an answer are read as one stream.
    channel->write("INFO\r\n");
    QByteArray read;
    // getChar() returns false once everything is read, which ends the loop.
    for (char byte = 0; channel->getChar(&byte);)
        read += byte;
    QCOMPARE(read, infoAnswer);
    QCOMPARE(channel->readAll(), "");
}

void SimulatedDeviceTest::isConfiguredLikeAnyRadar()
{
    SimulatorRig rig;
    rig.run(programPath("device/probe"));
    QVERIFY(waitForParameters(rig));
    const auto *devices = qobject_cast<QTreeWidget *>(rig.workbench.toolWindow("Fleetdesk"));
    QTRY_VERIFY(findItem(devices, "Configuration"));
    doubleClickItem(findItem(devices, "Configuration"));
    QTRY_VERIFY(rig.workbench.tabs()->findChild<QTreeWidget *>());
    const auto *browser = rig.workbench.tabs()->findChild<QTreeWidget *>();
    QTRY_VERIFY(findItem(browser, "limit"));
    clickItem(findItem(browser, "limit"));
    // One step up in the editor of the second column turns 50 into 51. The program's own output
    // then proves that the value went all the way.
    QTest::keyClick(browser->itemWidget(findItem(browser, "limit"), 1), Qt::Key_Up);
    QTRY_VERIFY(rig.serial.contains("parameter limit 51 384\n"));

    QVERIFY(findItem(devices, "Properties"));
    doubleClickItem(findItem(devices, "Properties"));
    QTRY_COMPARE(rig.workbench.tabs()->count(), 2);

    // Both tabs belong to the device and have to close with it, without being asked to.
    rig.debugger()->stop();
    QTRY_COMPARE(rig.workbench.tabTitles(), QStringList());
    QVERIFY(!findItem(devices, "Vorn Simulated Device"));
}

void SimulatedDeviceTest::speedSignShowsAndLogsVehicles()
{
    SimulatorRig rig;
    const auto *display = rig.control<DigitDisplay>("display");
    const auto *console = rig.control<QPlainTextEdit>("console");
    rig.run(sourcePath("examples/speed-sign/speed-sign.amx"));
    QTRY_COMPARE(console->toPlainText(), "speed sign ready, limit 50\n");

    rig.control<QSlider>("speedSlider")->setValue(63);
    // 63 is above the limit of 50, so the lamps are lit.
    QTRY_COMPARE(rig.litLamps(), "LED 1 2");
    QCOMPARE(display->intValue(), 63);
    QCOMPARE(display->brightness(), 1.0);

    rig.control<QSlider>("lightSensorSlider")->setValue(5000);
    // The brightness is empty while the display is off, hence the fallback to 0.
    QTRY_COMPARE(display->brightness().value_or(0), 0.7);
    // The points are pairs of light and brightness, and the word that is no pair is passed over.
    // The slider at 5000 stands for light 0.5, halfway between 0,0 and 1,0.5, so the brightness
    // becomes 0.25.
    QCOMPARE(rig.ask("SETDISPLAYPROFILE 0 0,0 skipped 1,0.5\r\n"), "");
    QTRY_COMPARE(display->brightness().value_or(0), 0.25);

    rig.control<QDial>("dial")->setValue(7);
    // The dial raises the limit to 70. The vehicle at 63 is no longer too fast, so the lamps go
    // out.
    QTRY_COMPARE(rig.litLamps(), "");
    QTRY_VERIFY(console->toPlainText().endsWith("switch 7, limit 70\n"));

    rig.control<QSlider>("signalSlider")->setValue(10);
    // With the weak signal the vehicle counts as gone after a while, hence the longer timeout, and
    // it is logged with its highest speed.
    QTRY_VERIFY_WITH_TIMEOUT(console->toPlainText().endsWith("vehicle 1, peak 63\n"), 20'000);
    QTRY_VERIFY(!display->brightness());
}

void SimulatedDeviceTest::stopBreaksOffBusyProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("in main") << "device/endless-main";
    QTest::newRow("in an event") << "device/endless-timer";
}

void SimulatedDeviceTest::stopBreaksOffBusyProgram()
{
    QFETCH(QString, program);
    SimulatorRig rig;
    rig.run(programPath(program));
    QTRY_VERIFY(rig.serial.endsWith("looping\n"));
    // The controls and the channel must respond although the program never takes an event again.
    rig.control<QDial>("dial")->setValue(3);
    QCOMPARE(rig.ask("SETTINGS\r\n"), noSettings);

    rig.debugger()->stop();
    rig.run(programPath("device/no-publics"));
    // The serial output runs on over both runs. If the first program were still looping, its text
    // would follow or be mixed with that of the second.
    QTRY_VERIFY(rig.serial.endsWith("looping\nmain\n"));
}

void SimulatedDeviceTest::faultsAreShownOncePerKind()
{
    SimulatorRig rig;
    const auto *faults = rig.control<QLabel>("faults");
    const auto faultsPosted = [&rig] {
        return std::count_if(rig.commands.cbegin(), rig.commands.cend(), [](const QVariantMap &command) {
            return command[SimulatorKey::commandName] == SimulatorCommand::programFault;
        });
    };
    // The endless loop of the timer event, whose timer runs on, becomes a division by zero.
    const auto word = [](cell value) { return QByteArray(reinterpret_cast<const char *>(&value), sizeof value); };
    QByteArray program = readFile(programPath("device/endless-timer"));
    // The first jump leads two cells on, to the second, which jumps to itself.
    const QByteArray loop = word(cell(Opcode::Jump)) + word(8) + word(cell(Opcode::Jump)) + word(0);
    // Exactly one match, so that the replacement changes nothing but the intended loop.
    QCOMPARE(program.count(loop), 1);
    // As long as the loop it replaces, so all later addresses stay right. Sdiv divides by the
    // primary register, which was just set to 0; the two cells after it are not reached.
    program.replace(loop, word(cell(Opcode::ZeroPri)) + word(cell(Opcode::Sdiv)) + word(0) + word(0));
    QVERIFY(writeFile(rig.workbench.dataPath() + "/divides.amx", program));

    rig.run(rig.workbench.dataPath() + "/divides.amx");
    // The timer runs on after a fault, so the division fails again and again. One line is shown
    // and one command posted all the same.
    QTRY_VERIFY(rig.serial.count("looping\n") >= 10);
    QVERIFY(faults->isVisible());
    QCOMPARE(faults->text().split('\n').size(), 1);
    QVERIFY2(faults->text().contains("@timerElapsed stopped with error 11 (division by zero)"),
             qPrintable(faults->text()));
    QCOMPARE(faultsPosted(), 1);

    // The faults stay after the run, until the next one starts; that one starts afresh, and the call that never
    // returns is told once.
    rig.debugger()->stop();
    QTRY_COMPARE(rig.litLamps(), "");
    QVERIFY(faults->isVisible());
    rig.run(programPath("device/endless-timer"));
    QTRY_VERIFY(faults->isHidden());
    QVERIFY(faults->text().isEmpty());
    QTRY_VERIFY(faults->text().contains("@timerElapsed has not returned within a second"));
    QCOMPARE(faults->text().split('\n').size(), 1);
    // Lets a whole second pass in which no third fault may arrive. The two are one from each run.
    QVERIFY(!QTest::qWaitFor([&] { return faultsPosted() > 2; }, 1000));
    rig.debugger()->stop();
    QCOMPARE(faultsPosted(), 2);
}

void SimulatedDeviceTest::floodLeavesTheWindowsWorking()
{
    SimulatorRig rig;
    ProgramBuilder program;
    const cell text = program.addString("no line end ");
    // The loop leads back to the start of main, so each round sets the lamp, sends 12 characters
    // and restarts the timer, as fast as the thread can.
    program.call("setLed", {1}).call("uartTransmit", {text, 12}).call("restartTimer", {0, 1}).loop();
    rig.run(rig.save(program));

    const auto *console = rig.control<QPlainTextEdit>("console");
    QTRY_VERIFY_WITH_TIMEOUT(rig.serial.size() > 150'000, 60'000);
    // The text has no line ends, so a limit on the number of lines would not hold it back. The
    // console has to drop old characters, while the rig has received more than 150,000.
    QVERIFY(console->toPlainText().size() < 110'000);

    rig.debugger()->stop();
    QTRY_COMPARE(rig.litLamps(), "");
}

void SimulatedDeviceTest::aPosterIsHeldBackWhileNothingIsTaken()
{
    using Clock = std::chrono::steady_clock;
    using namespace std::chrono_literals;
    Simulator simulator;
    QList<int> arrived;
    // With the test object as context the listener runs on the test's thread, where the list is
    // also read.
    connect(&simulator, &Simulator::commandArrived, this,
            [&](const QVariantMap &command) { arrived << command["n"].toInt(); });

    // The test's thread plays the busy GUI thread: it takes nothing until the program's thread is done.
    constexpr int heldPosts = 3;
    QList<Clock::duration> took;
    std::jthread([&] {
        // Ends after three posts that were held back, or after 10,000 if none ever is, so that the
        // test fails instead of hanging.
        for (int n = 0, held = 0; held < heldPosts && n < 10'000; ++n) {
            const auto start = Clock::now();
            simulator.postCommand({{"n", n}});
            took << Clock::now() - start;
            // A post counts as held if it took at least 50 milliseconds.
            held += took.last() >= 50ms;
        }
    }).join();

    // A burst passes at once; once the backlog is full, every post waits for the listeners, however briefly.
    const qsizetype firstHeld =
        std::find_if(took.begin(), took.end(), [](auto time) { return time >= 50ms; }) - took.begin();
    QVERIFY2(firstHeld >= 100 && firstHeld < took.size(), qPrintable(QString::number(firstHeld)));
    // The loop ended at the third held post, so exactly three from the first held one onwards
    // means that none in between passed quickly.
    QCOMPARE(took.size() - firstHeld, heldPosts);

    // Nothing is dropped, and the order stays.
    QTRY_COMPARE(arrived.size(), took.size());
    for (int n = 0; n < arrived.size(); ++n)
        QCOMPARE(arrived[n], n);
}

void SimulatedDeviceTest::pollsDoNotPileUp()
{
    CountingTarget target;
    PX::ApplicationServices::instance()->addObject(&target);
    // The test's thread plays the busy one.
    VornSimulatorWorker worker({});
    // The second round shows that a delivered poll clears the way for the next one. With a mark
    // that is set once and never taken back, the count would stay at 1.
    for (const int expected : {1, 2}) {
        // A hundred timeouts on another thread while the worker's own thread takes nothing. They
        // must leave one poll waiting, not a hundred.
        std::jthread([&worker] {
            for (int poll = 0; poll < 100; ++poll)
                worker.onDopplerTimeout();
        }).join();
        QCoreApplication::sendPostedEvents(&worker);
        QCOMPARE(target.polls, expected);
    }
}

void SimulatedDeviceTest::stopBeforeTheMachineIsHandedOver()
{
    SimulatorRig rig;
    rig.run(programPath("device/probe"));
    ICommsChannel *channel = rig.device()->commsChannel();
    // Waits for main without running the event loop, in which the worker's news would arrive.
    for (const QDeadlineTimer limit(20'000); !readFile(simulatorSettingsPath()).contains("gain"); QThread::msleep(1))
        QVERIFY(!limit.hasExpired());
    rig.debugger()->stop();
    // Delivers the worker's news, but does not yet delete the device.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // The news of the machine came after the stop, so the device must not take it up. It answers
    // as one without a program: no settings, and SET fails.
    channel->write("SETTINGS\r\nSET limit 70\r\n");
    QCOMPARE(channel->readAll(), noSettings + setFailed);
}

void SimulatedDeviceTest::quittingEndsTheThread()
{
    ProgramBuilder program;
    // The loop keeps calling natives that use the simulator's display and dial, so the program is
    // likely to be in the middle of one when the rig goes.
    program.call("setDigits", {1, 88, 0, 0}).call("getRotarySwitch", {}).loop();
    // Outside the block, so that it can tell afterwards whether the device was deleted with the
    // rig.
    QPointer<QObject> device;
    {
        SimulatorRig rig;
        rig.run(rig.save(program));
        // Once a command has arrived the program is surely running, so there is a busy thread to
        // end.
        QTRY_VERIFY(!rig.commands.isEmpty());
        device = rig.device()->object();
    }
    QVERIFY(!device);

    // Likewise without a host that finalises the component.
    auto component = std::make_unique<Vornkit>();
    component->initialize({});
    // The project type is needed, as without it there would be no machine and so no busy program
    // to end.
    PX::getObject<IDebugger>()->start(
        {{RunSetting::fileName, programPath("device/endless-main")}, {RunSetting::projectType, "Pawn"}});
    device = PX::getObject<VornDeviceFactory>()->devices().last()->object();
    // Destroying the component has to end the endless program and delete the device by itself.
    component.reset();
    QVERIFY(!device);
}

WORKBENCH_TEST_MAIN(SimulatedDeviceTest)
#include "simulateddevicetest.moc"
