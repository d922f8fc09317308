/*
 * Checks the properties editor of a radar: opening the tool creates one editor tab, which claims
 * the communication channel, sends a fixed series of queries, fills its form from the answers and
 * gives the channel back. Changes made in the form go out as further commands, and refusals or a
 * lost link end in messages. The rig logs what the radar receives, and many tests compare that log
 * with the expected series. Widgets are looked up by object name through static functions, so
 * helpers need no rig at hand.
 */
#include "interfaces/componentid.h"
#include "interfaces/host/ivorndebugtoolfactory.h"
#include "propertiesrig.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/core/properties/propertiestool.h"
#include "vornkit/core/properties/propertieswidget.h"

#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

using Action = void (*)();
// Lets a plain function pointer travel as a column of test data. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Action)

namespace {

// The order matters, as tests compare the log with the whole list or with its beginning: mid(0,
// 2), for instance, is INFO and TIME.
const QStringList queries{"INFO",
                          "TIME",
                          "VMSTATE",
                          "APPLIST",
                          "SCANBUS 0",
                          "SCANBUS 1",
                          "INIGETS system.ini system devicename",
                          "INIGETS system.ini bluetooth pincode"};
// Key of a value in the rig's settings: file, section and name, joined by tabs.
constexpr char pinAddress[] = "system.ini\tbluetooth\tpincode";

// The menu has to be filled from the radar's answer first, so call this only after the editor has
// become ready; at() does not tolerate an index beyond the end.
void chooseApplication(int index)
{
    PropertiesRig::find<QToolButton>("toolButton")->menu()->actions().at(index)->trigger();
}

// The list shows a blank where the identifier sent to the radar has an underscore.
void chooseZone()
{
    PropertiesRig::find<QComboBox>("timeZone")->setCurrentText("America/New York");
}

// Has to be global because a Qt message handler is a plain function and cannot capture anything.
QStringList logged;

void record(QtMsgType, const QMessageLogContext &, const QString &line)
{
    logged += line;
}

} // namespace

// Stands for an optional provider of extra tools. It hands out the address of its own member, so
// whoever gets the list must not delete the tool.
class DebugTools : public QObject, public IVornDebugToolFactory
{
    Q_OBJECT
    Q_INTERFACES(IVornDebugToolFactory)

public:
    QObject *object() override { return this; }
    QList<IDeviceTool *> createTools(IDevice *, IInterface *) override { return {&tool}; }

    PropertiesTool tool{nullptr};
};

class PropertiesEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void factoryServesVornRadarsAndAddsDebugTools();
    void toolKeepsOneEditorUntilItOrTheRadarGoes();
    void queriesFillTheForm();
    void oddAnswersDoNotStallTheQueries_data();
    void oddAnswersDoNotStallTheQueries();
    void queriesWaitForTheChannelAndThenKeepIt();
    void worksWithTheSimulatorThatAnswersAtOnce();
    void setsClockAndZone();
    void startsAnApplicationAndReadsAnew();
    void writesNameAndPinAndKeepsThePinSecret();
    void erasesOnlyAfterTwoYeses();
    void refusalIsTold_data();
    void refusalIsTold();
    void lostClaimOrLinkIsTold();
    void zoneListOfTheCurrentDirectoryGoesFirst();
};

void PropertiesEditorTest::factoryServesVornRadarsAndAddsDebugTools()
{
    VornkitWorkbench workbench;
    const RadarRig rig;
    auto *factory = PX::getObject<VornToolFactory>();
    IInterface *protocol = rig.device()->protocols().first();
    QVERIFY(factory->supports(rig.device(), nullptr));
    // The factory serves the radar as a whole, not its single protocols; for those, only the tools
    // of registered debug factories are expected below.
    QVERIFY(!factory->supports(rig.device(), protocol));
    QVERIFY(!factory->supports(nullptr, nullptr));

    DebugTools debug;
    PX::ApplicationServices::instance()->addObject(&debug);
    QCOMPARE(factory->createTools(rig.device(), protocol), QList<IDeviceTool *>{&debug.tool});
    QVERIFY(factory->createTools(nullptr, nullptr).isEmpty());
}

void PropertiesEditorTest::toolKeepsOneEditorUntilItOrTheRadarGoes()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    // An unanswered TIME stops the queries after two commands. That keeps the editor busy, so the
    // second open() and the closing both meet a claimed channel.
    rig.radar.faults.ignored = {"TIME"};
    rig.tool->open();
    rig.tool->open();
    QCOMPARE(workbench.tabTitles(), QStringList{"Vorn Tiro USB Properties"});
    QTRY_COMPARE(rig.radar.commands, queries.mid(0, 2));

    PX::getObject<IEditorManager>()->closeEditor(rig.editor(), true);
    QVERIFY(rig.isUnclaimed());
    // Carries out pending deletions, so that the old editor is gone before the tool opens a new
    // one.
    flushDeletes();
    rig.radar.faults.ignored.clear();
    QVERIFY(rig.open());

    // The guarded pointer turns null when the editor is deleted, which is the only way to observe
    // that here.
    const QPointer editor = rig.editor();
    rig.unplug();
    QTRY_VERIFY(!editor);
    QVERIFY(workbench.tabTitles().isEmpty());
    QCOMPARE(workbench.told(0), QStringList());
}

void PropertiesEditorTest::queriesFillTheForm()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    // Splits the answers into small pieces, so the editor has to put lines together across several
    // reads.
    rig.radar.faults.fragmentSize = 7;
    // With no stored settings, the name and PIN expected below are the fallbacks; the name is made
    // with the device id.
    rig.properties.iniValues.clear();
    // The radar's local time and zone come in the lines after the status, and the form shows that
    // local time as received, two hours ahead of UTC here.
    rig.radar.on("TIME", [&](auto) {
        rig.radar.reply("200 TIME OK 05/07/2020 19:07:02", {"05/07/2020 21:07:02 CEST", "Europe/Oslo\tEurope/Oslo"});
    });
    QVERIFY(rig.open());

    QCOMPARE(rig.radar.commands, queries);
    QVERIFY(rig.isUnclaimed());
    const QMap<QString, QString> fields{{"firmwareVersionLineEdit_2", "1.9 (r2041)"},
                                        {"firmwareVersionLineEdit", "1.2"},
                                        {"hardwarePlatformLineEdit", "tiro"},
                                        {"utcDateTime", "05/07/2020 19:07:02"},
                                        {"radarLocalTime", "05/07/2020 21:07:02 CEST"},
                                        {"statusLineEdit", "Application Running"},
                                        {"selectedAppLineEdit", "speedsign.amx"},
                                        {"bluetoothNameLineEdit", "Vorn Tiro Radar (5A17C0DE)"},
                                        {"pinLineEdit", "8264"}};
    for (const QString &field : fields.keys()) {
        QCOMPARE(rig.text(field), fields[field]);
        QVERIFY2(rig.find<QWidget>(field)->isVisible(), qPrintable(field));
    }
    // Only the beginning is compared, as the finer parts of the uptime move on while the test
    // runs.
    QVERIFY(rig.text("uptimeLineEdit").startsWith("3 weeks, 2 days"));
    QCOMPARE(rig.find<QComboBox>("timeZone")->currentText(), "Europe/Oslo");
    const auto *peripherals = rig.find<QTreeWidget>("peripheralsList");
    QCOMPARE(peripherals->topLevelItemCount(), 5);
    QCOMPARE(peripherals->topLevelItem(1)->text(2), "Bootloader");
    QCOMPARE(peripherals->topLevelItem(4)->text(0), "GPS");
}

void PropertiesEditorTest::oddAnswersDoNotStallTheQueries_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("queryCount");
    // A platform this editor does not handle ends the series after INFO, hence a count of 1.
    QTest::newRow("platform without more") << "INFO" << QByteArray("200 INFO OK\r\nPlatform=vornpl") << 1;
    QTest::newRow("unknown command") << "VMSTATE" << QByteArray("600 VMSTATE Command Unknown") << 8;
    QTest::newRow("time without a clock") << "TIME" << QByteArray("200 TIME OK") << 8;
    QTest::newRow("setting without a value") << "INIGETS" << QByteArray("200 INIGETS OK") << 8;
    // The first refused setting ends the series: six other queries and one INIGETS make 7, and the
    // PIN is no longer asked for.
    QTest::newRow("setting refused") << "INIGETS" << QByteArray("400 INIGETS FAILED") << 7;
    // The noise even contains a line with a single dot, the end mark of an answer, before the real
    // status comes.
    QTest::newRow("noise before the answer") << "APPLIST" << QByteArray("noise\r\n.\r\n200 APPLIST OK") << 8;
}

void PropertiesEditorTest::oddAnswersDoNotStallTheQueries()
{
    QFETCH(QString, word);
    QFETCH(QByteArray, answer);
    QFETCH(int, queryCount);
    VornkitWorkbench workbench;
    PropertiesRig rig;
    // A line with a single dot closes every answer. A handler for INIGETS serves both setting
    // queries.
    rig.radar.on(word, [&](auto) { rig.radar.send(answer + "\r\n.\r\n"); });
    QVERIFY(rig.open());
    QCOMPARE(rig.radar.commands, queries.mid(0, queryCount));
    QVERIFY(rig.isUnclaimed());
}

void PropertiesEditorTest::queriesWaitForTheChannelAndThenKeepIt()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    QObject other;
    ICommsChannel *channel = rig.openChannel();
    // The channel is taken before the editor opens; the editor has to wait and must not push the
    // owner out.
    QVERIFY(channel->claim("Other", &other));
    rig.tool->open();
    QVERIFY(channel->isClaimedBy(&other));

    // Leaves the first query hanging once the channel is free, which gives time to see that the
    // editor keeps its claim.
    rig.radar.faults.ignored = {"INFO"};
    channel->release();
    QTRY_COMPARE(rig.radar.commands, QStringList{"INFO"});
    QVERIFY(!channel->claim("Other", &other));

    // The other's answer comes late, and is not taken for that of the query.
    rig.radar.faults.ignored.clear();
    rig.radar.reply("200 TIME OK");
    QVERIFY(rig.becomesReady());
    // The unanswered INFO is followed by a complete series, so the log holds nine commands with
    // INFO twice at its start.
    QCOMPARE(rig.radar.commands, QStringList{"INFO"} + queries);

    // Once the form is filled the editor holds no claim. Another owner can take the channel, and
    // the editor is unusable just until it is released.
    QVERIFY(channel->claim("Other", &other));
    QVERIFY(!rig.isReady());
    channel->release();
    QVERIFY(rig.isReady());
}

void PropertiesEditorTest::worksWithTheSimulatorThatAnswersAtOnce()
{
    VornkitWorkbench workbench;
    auto *factory = PX::getObject<VornDeviceFactory>();
    factory->startSimulator({});
    // The simulator just started is expected at the end of the list.
    IDevice *device = factory->devices().last();
    QVERIFY(PX::getObject<VornToolFactory>()->supports(device, nullptr));
    // Made directly for the simulated device, without a rig. Declared after the workbench, so it
    // is destroyed before it.
    PropertiesTool tool(device);
    tool.open();
    QVERIFY(PropertiesRig::becomesReady());
    QCOMPARE(PropertiesRig::text("hardwarePlatformLineEdit"), "vornsim");
    QCOMPARE(PropertiesRig::text("statusLineEdit"), "No Virtual Machine Status");

    PropertiesRig::click("pushButton_2");
    QVERIFY(PropertiesRig::becomesReady());
    QVERIFY(device->commsChannel()->isClaimedBy(nullptr));
    QCOMPARE(workbench.told(0), QStringList());
}

void PropertiesEditorTest::setsClockAndZone()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    // Puts the radar's clock far off, so that a form still showing the old time fails the range
    // check below.
    rig.properties.clockOffset = -400'000'000;
    QVERIFY(rig.open());
    rig.radar.commands.clear();

    // Two seconds of slack, because the form shows whole seconds and drops the fraction.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    rig.click("pushButton_2");
    // The form has to be blocked as soon as the button is clicked, not only once the command is on
    // its way.
    QVERIFY(!rig.isReady() && rig.becomesReady());
    // Expects six plain numbers without leading zeros. takeFirst() also removes the command, so
    // the list compared further down starts with the TIME query that reads the clock back.
    QVERIFY(rig.radar.commands.takeFirst().contains(QRegularExpression("^TIME( (0|[1-9]\\d*)){6}$")));
    // The added Z makes the parser read UTC; without it the text would be taken as local time.
    const QDateTime shown = QDateTime::fromString(rig.text("utcDateTime") + 'Z', "dd/MM/yyyy hh:mm:sst");
    QVERIFY(shown >= before && shown <= QDateTime::currentDateTimeUtc());

    chooseZone();
    QVERIFY(rig.becomesReady());
    QCOMPARE(rig.radar.commands, QStringList({"TIME", "SETTIMEZONE America/New_York America/New_York", "TIME"}));
    // Standard or daylight time, depending on the date of the test run.
    QVERIFY(rig.text("radarLocalTime").contains(QRegularExpression(" E[SD]T$")));
    QCOMPARE(workbench.told(0), QStringList());
}

void PropertiesEditorTest::startsAnApplicationAndReadsAnew()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    // The carriage return would end the command early and let FORMAT follow as a second one, so
    // the name has to be turned down before anything is sent.
    rig.properties.builtInApplications += "evil\rFORMAT";
    QVERIFY(rig.open());
    rig.radar.commands.clear();
    QSignalSpy notices(rig.openChannel()->object(), SIGNAL(message(QObject *, QString, QVariantMap)));

    chooseApplication(2);
    QCOMPARE(workbench.told(), QStringList{"This name cannot be sent to the radar."});
    chooseApplication(1);
    QVERIFY(rig.becomesReady());
    QCOMPARE(rig.radar.commands, QStringList{"ACTIVATEAPP counter.amx"} + queries);
    QCOMPARE(rig.text("selectedAppLineEdit"), "counter.amx");
    QCOMPARE(rig.text("deviceIdLineEdit"), "5A17C0DE");
    // Still five entries after the second series of queries: the list is emptied before it is
    // filled again.
    QCOMPARE(rig.find<QTreeWidget>("peripheralsList")->topLevelItemCount(), 5);
    QCOMPARE(notices.size(), 1);
}

void PropertiesEditorTest::writesNameAndPinAndKeepsThePinSecret()
{
    VornkitWorkbench workbench;
    // Set before the editor opens, as it supplies the PIN shown when the radar has none stored.
    QSettings().setValue(componentSettingsKey(ComponentId::vornkit, "defaultBluetoothPin"), "73519");
    QLoggingCategory::setFilterRules("vornkit.debug=true");
    // The capture installs the recording handler and keeps the previous one. The guard puts both
    // handler and filter rules back even when a check fails and leaves the test early.
    const auto restore = qScopeGuard([handler = qInstallMessageHandler(record)] {
        qInstallMessageHandler(handler);
        QLoggingCategory::setFilterRules({});
    });
    PropertiesRig rig;
    QVERIFY(rig.open());

    auto *pin = rig.find<QLineEdit>("pinLineEdit");
    QVERIFY(pin->displayText() != "73519");
    pin->actions().first()->trigger();
    QCOMPARE(pin->displayText(), "73519");

    // Quotes and line breaks have to be dropped, because the value is sent between quotes on a
    // single line: High "Street" goes out as "High Street".
    rig.find<QLineEdit>("bluetoothNameLineEdit")->setText("High \"Street\"\r\n");
    pin->setText("PIN\"42");
    rig.click("updateBluetoothButton");
    QVERIFY(rig.becomesReady());
    QCOMPARE(rig.radar.commands.mid(queries.size()),
             QStringList({"INIPUTS system.ini system devicename \"High Street\"",
                          "INIPUTS system.ini bluetooth pincode \"PIN42\""}));

    rig.tool->close();
    QVERIFY(rig.open());
    QCOMPARE(rig.text("pinLineEdit"), rig.properties.iniValues[pinAddress]);
    // Shows that the recording worked; with an empty log the next check would pass without proving
    // anything.
    QVERIFY(!logged.isEmpty());
    QCOMPARE(logged.filter("PIN42"), QStringList());
}

void PropertiesEditorTest::erasesOnlyAfterTwoYeses()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    QVERIFY(rig.open());

    workbench.boxes.answer = QMessageBox::No;
    rig.click("eraseStorageButton");
    QCOMPARE(workbench.told().size(), 1);

    workbench.boxes.answer = QMessageBox::Yes;
    // Runs inside the event loop of the first question. As soon as that text is recorded the
    // answer changes to Cancel, so the user agrees once and then declines.
    QTimer secondThoughts;
    secondThoughts.callOnTimeout([&] {
        if (!workbench.boxes.texts.isEmpty())
            workbench.boxes.answer = QMessageBox::Cancel;
    });
    secondThoughts.start(0);
    rig.click("eraseStorageButton");
    QCOMPARE(workbench.told(2).size(), 2);
    QVERIFY(rig.isReady());
    // Must stop before the last attempt, or its second question would be cancelled as well.
    secondThoughts.stop();

    workbench.boxes.answer = QMessageBox::Yes;
    rig.click("eraseStorageButton");
    QCOMPARE(workbench.told(3).last(), "Device erase complete.");
    // Three attempts, but only the one confirmed twice has sent FORMAT.
    QCOMPARE(rig.radar.commands, queries + QStringList{"FORMAT"});
    QVERIFY(rig.isReady());
}

void PropertiesEditorTest::refusalIsTold_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("status");
    QTest::addColumn<Action>("act");
    QTest::addColumn<QStringList>("told");
    // Rows are named after the status, so two rows for the same command need different status
    // lines.
    const auto row = [](const QString &word, const QString &status, Action act, const QStringList &told) {
        QTest::newRow(qPrintable(status)) << word << status << act << told;
    };
    const Action setClock = [] { PropertiesRig::click("pushButton_2"); };
    const Action update = [] { PropertiesRig::click("updateBluetoothButton"); };
    const Action erase = [] { PropertiesRig::click("eraseStorageButton"); };

    row("TIME", "400 TIME FAILED", setClock, {"The radar refused the date and time."});
    row("SETTIMEZONE", "400 SETTIMEZONE FAILED", chooseZone, {"The radar refused the time zone."});
    // The simulator takes SETTIMEZONE for SET.
    row("SETTIMEZONE", "400 SET FAILED", chooseZone, {"The radar refused the time zone."});
    row("ACTIVATEAPP", "400 ACTIVATEAPP FAILED", [] { chooseApplication(1); }, {"The radar refused the application."});
    // Listed in sorted order, as the test sorts the messages: PIN comes before name because
    // capitals sort first.
    row("INIPUTS", "400 INIPUTS FAILED", update,
        {"The radar refused the Bluetooth PIN.", "The radar refused the Bluetooth name."});
    row("FORMAT", "600 FORMAT Command Unknown", erase, {"Device erase failed."});
}

void PropertiesEditorTest::refusalIsTold()
{
    QFETCH(QString, word);
    QFETCH(QString, status);
    QFETCH(Action, act);
    QFETCH(QStringList, told);
    VornkitWorkbench workbench;
    PropertiesRig rig;
    QVERIFY(rig.open());
    // Installed after opening, since TIME also belongs to the first series of queries and needs a
    // proper answer there.
    rig.radar.on(word, [&](auto) { rig.radar.reply(status); });

    workbench.boxes.answer = QMessageBox::Yes;
    act();
    // Erasing asks two questions first. They are fetched together with the refusal and cut off, so
    // told(3).mid(2) leaves one message.
    const int questions = word == "FORMAT" ? 2 : 0;
    QStringList texts = workbench.told(questions + told.size()).mid(questions);
    texts.sort();
    QCOMPARE(texts, told);
    QVERIFY(rig.becomesReady());
    // A refused zone must not stay selected; the box goes back to the one the radar reported.
    QCOMPARE(rig.find<QComboBox>("timeZone")->currentText(), "Europe/London");
}

void PropertiesEditorTest::lostClaimOrLinkIsTold()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    QVERIFY(rig.open());
    rig.radar.faults.ignored = {"INIPUTS"};

    rig.click("updateBluetoothButton");
    QObject other;
    // Succeeds although a write is pending: unlike the opening queries, a write can lose the
    // channel to another tool, and the user is then told.
    QVERIFY(rig.openChannel()->claim("Other", &other));
    QVERIFY(workbench.told().value(0).startsWith("Another tool took the radar over"));
    rig.openChannel()->release();
    QVERIFY(rig.isReady());

    rig.click("updateBluetoothButton");
    // The log is not cleared between the clicks, so commands from both of them are counted.
    QTRY_COMPARE(rig.radar.commandsOf("INIPUTS").size(), 2);
    rig.unplug();
    QVERIFY(workbench.told().value(0).startsWith("The connection to the radar was lost."));
}

void PropertiesEditorTest::zoneListOfTheCurrentDirectoryGoesFirst()
{
    VornkitWorkbench workbench;
    const QTemporaryDir folder;
    // Six lines, one of them empty, give three entries: a line needs exactly one tab, the
    // identifier may be empty, and a carriage return at the end is dropped. The byte fc is read as
    // a Latin-1 ü.
    writeFile(folder.filePath("timezones.txt"), "First\tone\r\nno tab\n\na\tb\tc\nNo id\t\nZ\xfcrich time\tlast");
    // Declared after the folder, so the old directory is current again before the folder is
    // removed.
    const auto restore = qScopeGuard([before = QDir::currentPath()] { QDir::setCurrent(before); });
    // Has to come before the form is created, which is when the list is read.
    QDir::setCurrent(folder.path());

    PropertiesWidget form;
    QSignalSpy chosen(&form, &PropertiesWidget::setTimeZone);
    auto *zones = form.findChild<QComboBox *>();
    QCOMPARE(zones->count(), 3);
    // Scrolling over the box must not pick another zone, since a pick would be sent to the radar.
    QWheelEvent scrollDown({}, {}, {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(zones, &scrollDown);
    QVERIFY(chosen.isEmpty());
    zones->setCurrentIndex(2);
    zones->setCurrentIndex(0);
    const QDateTime now = QDateTime::currentDateTime();
    form.setTimeReading(now, now, now, "X", "No id\t");
    // The lower-case name does not match the first entry, so index 1 from the previous reading
    // stays. Readings do not emit setTimeZone either: only the two picks made by index are
    // recorded.
    form.setTimeReading(now, now, now, "X", "first\tone");
    QCOMPARE(zones->currentIndex(), 1);
    QCOMPARE(QList<QVariantList>(chosen), (QList<QVariantList>{{"Zürich time\tlast"}, {"First\tone"}}));

    // An invalid local time stands for a radar that reports no zone, so there is nothing to choose
    // either.
    form.setTimeReading(now, now, {}, {}, {});
    QCOMPARE(form.findChild<QLineEdit *>("radarLocalTime")->text(), "Not Available");
    QVERIFY(!zones->isEnabled());
}

WORKBENCH_TEST_MAIN(PropertiesEditorTest)
#include "propertieseditortest.moc"
