/*
 * Runs compiled programs in the virtual machine and checks what comes out of it: serial text and
 * commands recorded by the rig, warnings, and the machine's own state. Programs are either ready
 * files, such as the probe, or built call by call with the program builder and saved in the rig's
 * folder. Most tests start a machine, feed it events or parameters and compare the rig's records,
 * waiting where output comes later. One test skips the machine's loader and calls the natives
 * through the AMX functions.
 */
#include "vornkit/apps/machine/virtualmachine.h"
#include "platform/amx/amx.h"
#include "simulatorrig.h"
#include "tests/support/testmain.h"
#include "vornkit/apps/machine/devicenatives.h"
#include "vornkit/apps/machine/simulatorsettings.h"
#include "vornkit/apps/simulator/virtualdevicewidget.h"

#include <QDateTimeEdit>
#include <QDial>
#include <QPushButton>
#include <QSlider>

#include <random>

namespace {

// Keys come out sorted, as the map keeps them, so the text does not depend on the order of
// insertion. Floating point values get an "f", which tells a brightness given as a fraction from a
// whole number such as 255.
QString summary(const QVariantMap &command)
{
    QStringList words;
    for (const auto &[key, value] : command.toStdMap())
        words.append(key + '=' + value.toString() + (value.type() == QVariant::Double ? "f" : ""));
    return words.join(' ');
}

// Besides hiding the warning, this makes the test fail if it does not come. It has to be called
// before the code that warns.
void expectWarning(const QString &pattern)
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(pattern));
}

} // namespace

/// The machine runs on the test's own thread here, so that its events come in a known order.
class VirtualMachineTest : public QObject
{
    Q_OBJECT

private slots:
    void probeUsesEveryNative();
    void probeReceivesEveryEvent();
    void includeFileDeclaresEveryNative();
    void refusesFileWithItsErrorNumber_data();
    void refusesFileWithItsErrorNumber();
    void keepsDopplerSettingsOfMain();
    void ignoresEventsWithoutPublics();
    void unknownNativeEndsTheCall();
    void nativesStayInsideTheProgram();
    void nativesBearHostileArguments();
    void nativeWithWrongArgumentCountDoesNothing();
    void storesParameterUnderItsRegisteredName();
    void outOfRangeStoredValueGivesTheDefault();
    void parameterTableAndFileAreLimited();
    void mapsLightThroughProfile_data();
    void mapsLightThroughProfile();
};

void VirtualMachineTest::probeUsesEveryNative()
{
    SimulatorRig rig;
    rig.control<QSlider>("lightSensorSlider")->setValue(5000);
    rig.control<QDateTimeEdit>("newDateTimeEdit")->setDateTime(QDateTime({2021, 3, 7}, {12, 0}, Qt::UTC));
    rig.control<QPushButton>("setPushButton")->click();
    const QDateTime now = findVirtualControls()->realTimeClock();
    const QByteArray clock = now.toString("d M yyyy H m s ").toLatin1() + QByteArray::number(now.date().dayOfWeek());

    // The expected debug message must be let through, or the test would fail for want of it. The
    // rules are reset once the program has started.
    QLoggingCategory::setFilterRules("vornkit.debug=true");
    QTest::ignoreMessage(QtDebugMsg, "zigbeeTransmit: \"0013a20040a1b2c3fffe\" 1 3");
    VirtualMachine machine;
    QVERIFY(machine.start(programPath("device/probe")));
    QLoggingCategory::setFilterRules({});

    QTRY_COMPARE(rig.serial, "int 50 50\nfloat 384 384\nmissing 0 0\nround 2355 -2355\nticks 1 0\ntime " + clock
                                 + "\nlocal " + clock
                                 + "\ninputs 0 128\nstubs 0 0\nready 0 0\ntimer 0 1 0\ntimer 7 0 1\n");
    // The program's output ends with its timer lines, so both timers must have stopped by then.
    QVERIFY(!machine.isTimerRunning(0) && !machine.isTimerRunning(7));

    QStringList commands;
    std::ranges::transform(rig.commands, std::back_inserter(commands), summary);
    const QStringList expected = {
        "commandName=setLed state=1",
        "brightness=0.75f commandName=setDigits deviceId=1 displayValue=88 flags=0",
        "brightness=255 commandName=setDigits deviceId=1 displayValue=42 flags=1",
        "brightness=0.75f commandName=setOutputs deviceId=9 flags=0 outputs=5",
        "brightness=0.2f commandName=setOutputs deviceId=9 flags=1 outputs=2",
        "commandName=clearOutputs deviceId=9 outputs=1",
        "commandName=clearOutputs deviceId=2",
        "commandName=clearDigits deviceId=2",
        "commandName=clearDigitsAndOutputs deviceId=3",
    };
    QCOMPARE(commands, expected);
    // Outputs 5 light lamps 1 and 3, outputs 2 add lamp 2, and clearing output 1 leaves 2 and 3.
    // The clearing commands for devices 2 and 3 do not touch them.
    QCOMPARE(rig.litLamps(), "LED 2 3");
}

void VirtualMachineTest::probeReceivesEveryEvent()
{
    SimulatorRig rig;
    VirtualMachine machine;
    // Nothing else passes the dial's turns to this machine, as it was not started through the
    // debugger.
    connect(findVirtualControls(), &VirtualDeviceWidget::rotarySwitchValueChanged, &machine,
            &VirtualMachine::rotarySwitchChanged);
    QVERIFY(machine.start(programPath("device/probe")));
    // Waits for the probe's last line of its own accord, so that after the clearing only answers
    // to events are recorded.
    QTRY_VERIFY(rig.serial.endsWith("timer 7 0 1\n"));
    rig.serial.clear();

    const auto turnTo = [&rig](std::initializer_list<int> positions) {
        for (const int position : positions)
            rig.control<QDial>("dial")->setValue(position);
    };
    // Of these three detections just the first is printed: neither the weak one, at 0.1, nor the
    // one with 0 in front gets a line.
    machine.dopplerDetection(4476, 7, 0.5);
    machine.dopplerDetection(4476, 7, 0.1);
    machine.dopplerDetection(0, 7, 0.5);
    // The turns act as markers in the output. Nothing stands between "rotary 1" and "rotary 2", so
    // the detection between them was dropped, and so was the one after the turn to 5.
    turnTo({1});
    machine.dopplerDetection(4476, 7, 0.5);
    turnTo({2, 3});
    // A detection of zeros is printed at this position, unlike the similar one before the first
    // turn.
    machine.dopplerDetection(0, 0, 0.0);
    turnTo({4, 5});
    machine.dopplerDetection(4476, 7, 0.5);
    turnTo({6});
    machine.dopplerDetection(4476, -1, 0.75);
    turnTo({7});
    machine.dopplerDetection(4476, 7, 1.0);
    // The dial's last position reports 0, as the final rotary line shows.
    turnTo({16});
    QVERIFY(machine.setIntParameter("limit", 70));
    QTRY_COMPARE(rig.serial, "doppler 1599 7 128\nrotary 1 1\nrotary 2 2\nrotary 3 3\ndoppler 0 0 0\nrotary 4 4\n"
                             "rotary 5 5\nrotary 6 6\ndoppler 444 -1 192\nrotary 7 7\ndoppler 994 7 256\nrotary 0 0\n"
                             "parameter limit 70 384\n");
    // The probe prints fractions in units of 1/256, so 2.25 becomes 576. The limit of 70 set
    // before is still in the line.
    QVERIFY(machine.setFloatParameter("gain", 2.25));
    QTRY_VERIFY(rig.serial.endsWith("parameter gain 70 576\n"));
}

void VirtualMachineTest::includeFileDeclaresEveryNative()
{
    const QString include = readFile(buildPath("share/atelion/pawn/include/vorn.inc"));
    QStringList declared;
    // Leaves out the second name of a native, which has a "=" behind its arguments.
    for (auto matches = QRegularExpression(R"(\nnative (?:\w+:)?(\w+)\([^)]*\);)").globalMatch(include);
         matches.hasNext();)
        declared.append(matches.next().captured(1));

    QStringList registered;
    for (const AmxNative &native : deviceNatives())
        registered.append(native.name.data());
    // Both lists are sorted because the order in the table need not be that of the include file.
    // Comparing lists and not sets also finds a name that occurs twice.
    declared.sort();
    registered.sort();
    QCOMPARE(registered, declared);
}

void VirtualMachineTest::refusesFileWithItsErrorNumber_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("error");
    ProgramBuilder large;
    large.addCells(Code(40 * 1024, 0));
    // A null array, unlike an empty one, means that no file is written at all.
    QTest::newRow("missing") << QByteArray() << 19;
    QTest::newRow("foreign") << QByteArray(100, 'x') << 17;
    // The header is genuine here and only the last four bytes are gone, so the check has to notice
    // the length.
    QTest::newRow("truncated") << readFile(programPath("device/probe")).chopped(4) << 17;
    QTest::newRow("oversized") << large.build() << 16;
}

void VirtualMachineTest::refusesFileWithItsErrorNumber()
{
    QFETCH(QByteArray, file);
    QFETCH(int, error);
    const QTemporaryDir folder;
    const QString path = folder.filePath("bad.amx");
    QVERIFY(file.isNull() || writeFile(path, file));

    VirtualMachine machine;
    expectWarning(QString("cannot load .*bad.amx: error %1 ").arg(error));
    QVERIFY(!machine.start(path));
    // Without a program, events must pass without effect, the parameter list stays empty and the
    // brightness is full.
    machine.dopplerDetection(4476, 0, 1);
    machine.rotarySwitchChanged(1);
    QVERIFY(machine.parameters().isEmpty());
    QCOMPARE(machine.displayBrightness(0), 1.0);
}

void VirtualMachineTest::keepsDopplerSettingsOfMain()
{
    SimulatorRig rig;
    ProgramBuilder program;
    program.call("setDopplerSignalThreshold", {0.5f}).call("setDopplerNoTargetEnabled", {1});
    VirtualMachine machine;
    // The name mixes scripts, so that a path outside Latin-1 has to load too.
    QVERIFY(machine.start(rig.save(program, "Знак 速度.amx")));
    // No waiting is needed: main has run when start returns, and its settings remain in force
    // after it.
    QCOMPARE(machine.dopplerSettings().signalThreshold, 0.5f);
    QVERIFY(machine.dopplerSettings().noTargetEnabled);
}

void VirtualMachineTest::ignoresEventsWithoutPublics()
{
    SimulatorRig rig;
    VirtualMachine machine;
    QVERIFY(machine.start(programPath("device/no-publics")));
    machine.dopplerDetection(4476, 0, 1);
    machine.rotarySwitchChanged(1);
    // The timer is awaited until it fires, so that a timeout without a public to receive it is
    // covered as well.
    QTRY_VERIFY(machine.isTimerRunning(0));
    QVERIFY(QSignalSpy(machine.findChild<QTimer *>(), &QTimer::timeout).wait());

    // Silence cannot be waited for, so a second machine prints a mark. If one of the events had
    // made the first program print, its text would stand between or before the two lines.
    VirtualMachine marker;
    marker.start(programPath("device/no-publics"));
    QTRY_COMPARE(rig.serial, "main\nmain\n");
}

void VirtualMachineTest::unknownNativeEndsTheCall()
{
    SimulatorRig rig;
    VirtualMachine machine;
    expectWarning("main ended with error 19 ");
    // An error in main does not make start fail; it shows in the warning and in the output, which
    // stops after "before".
    QVERIFY(machine.start(programPath("device/unknown-native")));
    QTRY_COMPARE(rig.serial, "before\n");
}

void VirtualMachineTest::nativesStayInsideTheProgram()
{
    SimulatorRig rig;
    // At four bytes a cell, 1073741825 cells come to 2^32 + 4 bytes, which 32 bits would cut down
    // to 4. A check must therefore not multiply in 32 bits.
    for (const char *length : {"100000000", "1073741825", "-1"})
        expectWarning(QString("uartTransmit: %1 cells reach outside").arg(length));
    VirtualMachine machine;
    QVERIFY(machine.start(programPath("device/uart-overrun")));
    machine.rotarySwitchChanged(1);
    machine.rotarySwitchChanged(18);
    // A refused transmission does not end the program: "after" follows, and both turns of the
    // switch are still answered.
    QTRY_COMPARE(rig.serial, "before\nafter\nalive\nalive\n");

    // The calls miss the memory by little: a cell that begins one byte too late and so crosses the
    // end, a block that starts in the last cell but is longer, and an address one cell below zero.
    // Here main ends with error 5, unlike the refused transmissions above.
    const cell lastCell = ProgramBuilder::room - cellSize;
    const std::pair<QByteArray, Code> calls[] = {{"getTime", {0, 0, 0, 0, 0, 0, lastCell + 1}},
                                                 {"zigbeeTransmit", {lastCell, 1, 2, 3}},
                                                 {"setApplicationId", {-cellSize}}};
    for (const auto &[native, arguments] : calls) {
        expectWarning("main ended with error 5 ");
        QVERIFY(VirtualMachine().start(rig.save(ProgramBuilder().call(native, arguments))));
    }
}

// Mostly for the sanitizers, which watch the buffer's bounds.
void VirtualMachineTest::nativesBearHostileArguments()
{
    SimulatorRig rig;
    VirtualMachine machine;
    QLoggingCategory::setFilterRules("vornkit.warning=false");
    // Restores logging even if a failed check leaves the function early.
    const auto restoreLogging = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });

    // The fixed seed gives the same arguments in every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Addresses at the edge, extreme integers and floats that are not finite. 0x40000001 is the
    // cell count whose size in bytes wraps round to 4.
    const Code hostile{0, 1, -1, 7, 255, ProgramBuilder::room - 1, INT_MAX, INT_MIN, 0x40000001, NAN, INFINITY};
    for (const AmxNative &native : deviceNatives()) {
        for (int round = 0; round < 200; ++round) {
            Code arguments;
            // Gives zero to seven arguments in turn, each count 25 times, so wrong counts are
            // tried as well as right ones.
            std::generate_n(std::back_inserter(arguments), round % 8,
                            [&] { return hostile[random() % hostile.size()]; });
            const QByteArray file = ProgramBuilder().call(native.name.data(), arguments).build();
            // The buffer has its own allocation, with no slack behind the program's room, so that
            // a sanitizer sees an access just past the end.
            std::vector<std::byte> buffer(file.size() + ProgramBuilder::room);
            std::memcpy(buffer.data(), file.constData(), file.size());

            AMX amx;
            QCOMPARE(amx_Init(amx, buffer, file.size()), AmxError::None);
            amx_Register(amx, deviceNatives());
            // In every fifth round the natives find no machine behind the tag. As 5 and 8 have no
            // common factor, this happens with each argument count.
            amx_SetUserData(amx, VirtualMachine::userDataTag, round % 5 ? &machine : nullptr);
            const AmxError error = amx_Exec(amx, amxMainIndex).error;
            // A call may succeed or end with a memory error; other errors count as failures.
            QVERIFY2(error == AmxError::None || error == AmxError::MemoryAccess, native.name.data());
        }
    }
    // Delivers what the calls have queued while the machine and the rig still exist.
    QCoreApplication::processEvents();
}

void VirtualMachineTest::nativeWithWrongArgumentCountDoesNothing()
{
    SimulatorRig rig;
    ProgramBuilder program;
    const cell results = program.addCells({0, 0});
    program.call("setLed", {1, 2}).call("clearOutputs", {9, 1, 1}).call("setDigits", {1, 2, 3});
    // The call returns 1 for its single argument, and adding '0' turns that into the character "1"
    // in the first cell.
    program.call("getTime", {results}).add({Opcode::AddC, '0', Opcode::Stor, results});
    // With three arguments the result is the 'x', which goes to the second cell. The last call has
    // the right count and prints both cells, so "1x" also shows that getTime did not write the
    // time there.
    program.call("toFixed", {8, 'x', 0}).add({Opcode::Stor, results + cellSize});
    program.call("uartTransmit", {results, 2});

    QVERIFY(VirtualMachine().start(rig.save(program)));
    QTRY_COMPARE(rig.serial, "1x");
    QVERIFY(rig.commands.isEmpty());
}

void VirtualMachineTest::storesParameterUnderItsRegisteredName()
{
    SimulatorRig rig;
    const QByteArray longName = "aNameThatIsLongerThanThe32CharactersOfTheTable";
    ProgramBuilder program;
    program.call("registerIntParameter", {program.addString(longName), 0, 10, 5});
    program.call("registerFloatParameter", {program.addString("gain"), 0.5f, 4.0f, 1.5f});
    const QString path = rig.save(program);

    VirtualMachine machine;
    QVERIFY(machine.start(path));
    // The table holds the first 32 characters and ignores case, so the shortened name in capitals
    // is found. The limits themselves, 10 and 0.5, are allowed.
    QVERIFY(machine.setIntParameter(longName.left(32).toUpper(), 10));
    QVERIFY(machine.setFloatParameter("GAIN", 0.5f));
    QVERIFY(!machine.setIntParameter(longName, 11));
    // An integer is refused for a parameter registered as float, and NaN lies in no range.
    QVERIFY(!machine.setIntParameter("gain", 1));
    QVERIFY(!machine.setFloatParameter("gain", NAN));

    const QByteArray file = readFile(simulatorSettingsPath());
    // The file must have the full name in its registered spelling, not the one used for setting.
    // The program sets no application id, which puts it under "com.default".
    QVERIFY2(file.contains("[com.default]\n" + longName + "=10\ngain=") && !file.contains("GAIN"), file);
    VirtualMachine nextRun;
    QVERIFY(nextRun.start(path));
    // The second run registers with defaults 5 and 1.5 again, so 10 and 0.5 can only come from the
    // file.
    QCOMPARE(nextRun.parameters()[0].value, 10.0);
    QCOMPARE(nextRun.parameters()[1].value, 0.5);
}

void VirtualMachineTest::outOfRangeStoredValueGivesTheDefault()
{
    SimulatorRig rig;
    // The temporary object writes the file when it is destroyed at the end of this statement,
    // before the machine reads it.
    QSettings(simulatorSettingsPath(), QSettings::IniFormat).setValue("com.example.probe/limit", 150);
    VirtualMachine machine;
    QVERIFY(machine.start(programPath("device/probe")));
    // The parameter takes its default of 50, while the stored 150 is left as it is and shows up as
    // the second number.
    QTRY_VERIFY(rig.serial.startsWith("int 50 150\n"));
    QCOMPARE(machine.parameters()[0].value, 50.0);
}

void VirtualMachineTest::parameterTableAndFileAreLimited()
{
    SimulatorRig rig;
    VirtualMachine machine;
    for (int number = 0; number < 300; ++number)
        QCOMPARE(machine.addIntParameter("p" + QByteArray::number(number), 0, 9, 7), 7);
    // Differs from "p1" only in case, so it replaces that record in place, with its type and
    // spelling. That works although the table is full, and the size stays 32.
    machine.addFloatParameter("P1", 0, 9, 7);

    QCOMPARE(machine.parameters().size(), 32);
    QCOMPARE(machine.parameters()[1].name(), "P1");
    QCOMPARE(machine.parameterType("p1"), ParameterRecord::Float);
    QCOMPARE(machine.parameterType("p32"), ParameterRecord::Unknown);
    // The file takes more names than the table: "p32" is stored though the table has no room for
    // it, while "p299" is past the file's limit too.
    QCOMPARE(machine.storedParameter("p32").toInt(), 7);
    QVERIFY(!machine.storedParameter("p299").isValid());
}

void VirtualMachineTest::mapsLightThroughProfile_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<QByteArray>("points");
    QTest::addColumn<int>("light");
    QTest::addColumn<double>("brightness");
    const QByteArray ramp = "0.2,0.5, 0.8,1.0";
    // Light 5000 is 0.5, halfway from 0.2 to 0.8, and so gives the value halfway from 0.5 to 1.0.
    QTest::newRow("between two points") << 1 << ramp << 5000 << 0.75;
    QTest::newRow("above the last") << 1 << ramp << 9000 << 1.0;
    // At the first point the brightness is the light level itself, not that point's 0.5. The same
    // holds for a display without a profile, as with number 2 below.
    QTest::newRow("at the first") << 1 << ramp << 2000 << 0.2;
    // 257 is 0x101, and its low byte is 1.
    QTest::newRow("low byte of the number") << 257 << ramp << 5000 << 0.75;
    QTest::newRow("another profile") << 2 << ramp << 5000 << 0.5;
    // The lone 0.9 is dropped, so 0.1 is the last point and its 0.2 holds for the light above it.
    QTest::newRow("x without y") << 1 << QByteArray("0.1,0.2,0.9") << 5000 << 0.2;
    // Text that is no number counts as 0, and what follows a number is ignored, which leaves the
    // point (0, 0.3).
    QTest::newRow("not a number") << 1 << QByteArray("dark,0.3 lux") << 5000 << 0.3;
    // Sixteen pairs are kept. If the next one counted, the result would be 1.
    QTest::newRow("seventeenth pair") << 1 << QByteArray("0,.4,").repeated(16) + "0,1" << 5000 << 0.4;
}

void VirtualMachineTest::mapsLightThroughProfile()
{
    QFETCH(int, profile);
    QFETCH(QByteArray, points);
    QFETCH(int, light);
    SimulatorRig rig;
    // The light is set first, so that it is in place when the program starts.
    rig.control<QSlider>("lightSensorSlider")->setValue(light);
    ProgramBuilder program;
    program.call("setDisplayProfile", {profile, program.addString(points)});
    VirtualMachine machine;
    QVERIFY(machine.start(rig.save(program)));
    QTEST(machine.displayBrightness(1), "brightness");
}

WORKBENCH_TEST_MAIN(VirtualMachineTest)
#include "virtualmachinetest.moc"
