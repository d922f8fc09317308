/*
 * Drives the simulator's windows from both sides and compares what they show. Some tests move the
 * dial, the slider or the clock's widgets and read the value back from the virtual controls,
 * others post commands as a simulated program would and look at the lamps or the display. Nearly
 * all start a rig first, since the widgets belong to its workbench; the console is tested alone.
 */
#include "atelion/simulator/digitdisplay.h"
#include "atelion/simulator/serialconsole.h"
#include "interfaces/host/isimulator.h"
#include "simulatorrig.h"
#include "tests/support/testmain.h"
#include "vornkit/apps/simulator/virtualdevicewidget.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDial>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace {

// Stores the name in the command, then delivers the events already queued on this thread, so that
// a test can check the widgets right after the call instead of waiting.
void post(const char *name, QVariantMap command = {})
{
    command[SimulatorKey::commandName] = name;
    PX::getObject<ISimulator>()->postCommand(command);
    QCoreApplication::sendPostedEvents();
}

} // namespace

class SimulatorWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void viewMenuShowsTheWindows();
    void dialAndSpinBoxAgree();
    void controlsSurviveARestart();
    void lampsFollowTheirCommands();
    void clockIsSetAndRunsOn();
    void displayShowsTheLatestDigits();
    void consoleKeepsTheLatestLines();
};

void SimulatorWindowsTest::viewMenuShowsTheWindows()
{
    SimulatorRig rig;
    QCOMPARE(rig.workbench.menuEntry("Virtual Vorn Controls")->shortcut(), QKeySequence("Ctrl+Shift+K"));
    for (const auto &[entry, id] :
         {std::pair("Virtual Vorn Controls", "VornkitVirtualVorn"), {"Simulator", "Simulator"}}) {
        QVERIFY(!rig.workbench.toolWindow(id)->isVisible());
        rig.workbench.menuEntry(entry)->trigger();
        QVERIFY(rig.workbench.toolWindow(id)->isVisible());
    }
    // Being visible does not mean being laid out and exposed yet, hence the wait.
    QTRY_VERIFY(!rig.control<QWidget>("LedWidget")->visibleRegion().isEmpty());
}

void SimulatorWindowsTest::dialAndSpinBoxAgree()
{
    SimulatorRig rig;
    auto *dial = rig.control<QDial>("dial");
    auto *spinBox = rig.control<QSpinBox>("spinBox");
    QSignalSpy turns(findVirtualControls(), &VirtualDeviceWidget::rotarySwitchValueChanged);

    dial->setValue(15);
    QCOMPARE(spinBox->text(), "f");
    // One step up from 15 wraps round to 0.
    spinBox->stepUp();
    QCOMPARE(dial->value(), 0);
    spinBox->setValue(10);
    QCOMPARE(findVirtualControls()->rotarySwitch(), 10);
    // The dial's end position is a second place for 0, so the switch reads 0 and not 16.
    dial->setValue(dial->maximum());
    QCOMPARE(spinBox->text(), "0");
    QCOMPARE(findVirtualControls()->rotarySwitch(), 0);
    // Dial and spin box set each other, yet one change must give one signal: four changes, four
    // entries.
    QCOMPARE(QList<QVariantList>(turns), QList<QVariantList>({{15}, {0}, {10}, {0}}));
}

void SimulatorWindowsTest::controlsSurviveARestart()
{
    // Outlives both rigs. The inner block ends the first one before its settings file is read.
    const QTemporaryDir data;
    {
        SimulatorRig rig(data.path());
        QCOMPARE(findVirtualControls()->lightSensor(), 10000);
        rig.control<QDial>("dial")->setValue(5);
        rig.control<QSlider>("lightSensorSlider")->setValue(2500);
    }
    QCOMPARE(readFile(data.filePath("com.revuvedavazudivavod.vornkit/app.ini")),
             "[General]\nlightSensorValue=2500\nrotarySwitchPosition=5\n");

    SimulatorRig rig(data.path());
    QCOMPARE(rig.control<QSpinBox>("spinBox")->value(), 5);
    QCOMPARE(findVirtualControls()->rotarySwitch(), 5);
    // The level is the sensor's share of 10000, so 2500 gives 0.25.
    QCOMPARE(findVirtualControls()->lightLevel(), 0.25);
}

void SimulatorWindowsTest::lampsFollowTheirCommands()
{
    SimulatorRig rig;
    const auto colourOfLed = [&rig] {
        const QImage image = rig.control<QWidget>("LedWidget")->grab().toImage();
        return image.pixelColor(image.rect().center());
    };
    QCOMPARE(colourOfLed(), Qt::red);

    // 0x15 has bits 0, 2 and 4. The first two light lamps 1 and 3, the last has no lamp. The next
    // command would light lamp 4, but is for device 3. The third adds lamp 2 and leaves the others
    // on.
    post("setOutputs", {{"deviceId", 9}, {"outputs", 0x15}});
    post("setOutputs", {{"deviceId", 3}, {"outputs", 8}});
    post("setOutputs", {{"deviceId", 9}, {"outputs", 2}});
    post("setLed", {{"state", 2}});
    QCOMPARE(rig.litLamps(), "LED 1 2 3");
    QCOMPARE(colourOfLed(), Qt::green);

    post("clearOutputs", {{"deviceId", 9}, {"outputs", 2}});
    // Without "outputs" a command clears all of its device's lamps; device 3 has none here, so 1
    // and 3 stay lit until the same command names device 9.
    post("clearOutputs", {{"deviceId", 3}});
    QCOMPARE(rig.litLamps(), "LED 1 3");
    post("clearOutputs", {{"deviceId", 9}});
    QCOMPARE(rig.litLamps(), "LED");
}

void SimulatorWindowsTest::clockIsSetAndRunsOn()
{
    SimulatorRig rig;
    const QDateTime minute({2021, 3, 7}, {8, 0}, Qt::UTC);
    rig.control<QDateTimeEdit>("newDateTimeEdit")->setDateTime(minute);
    rig.control<QPushButton>("setPushButton")->click();
    QCOMPARE(rig.control<QDateTimeEdit>("currentDateTimeEdit")->text(), "07/03/2021 08:00");

    const QDateTime set = findVirtualControls()->realTimeClock();
    QCOMPARE(set.timeSpec(), Qt::LocalTime);
    // QDateTime compares instants, so a local time can equal one in UTC. The seconds are taken off
    // because the clock already runs.
    QCOMPARE(set.addSecs(-set.time().second()), minute);
    QTRY_VERIFY(findVirtualControls()->realTimeClock() > set);
    QVERIFY(findVirtualControls()->realTimeClock() < set.addDays(1));
}

void SimulatorWindowsTest::displayShowsTheLatestDigits()
{
    SimulatorRig rig;
    const auto *display = rig.control<DigitDisplay>("display");
    post("setDigits", {{"deviceId", 1}, {"displayValue", 12345}, {"brightness", 51}});
    post("clearDigits", {{"deviceId", 2}});
    QCOMPARE(display->intValue(), 12345);
    QVERIFY(!display->checkOverflow(12345));
    QCOMPARE(display->brightness(), 0.2);

    // An integer brightness counts up to 255, so 51 gave 0.2 above. A floating point one is a
    // fraction, and 51.0 is limited to 1.0.
    post("setDigits", {{"deviceId", 2}, {"displayValue", 7}, {"brightness", 51.0}});
    QCOMPARE(display->brightness(), 1.0);
    post("clearDigitsAndOutputs", {{"deviceId", 2}});
    QVERIFY(!display->brightness());
}

void SimulatorWindowsTest::consoleKeepsTheLatestLines()
{
    SerialConsole console;
    for (int line = 0; line < 600; ++line)
        console.appendBytes(QByteArray::number(line) + "\r\n");
    console.appendBytes("sp");
    console.appendBytes(QByteArray("lit\0", 4));
    QVERIFY(console.toPlainText().startsWith("101\n102\n"));
    QVERIFY(console.toPlainText().endsWith("\n599\nsplit·"));
}

WORKBENCH_TEST_MAIN(SimulatorWindowsTest)
#include "simulatorwindowstest.moc"
