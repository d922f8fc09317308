/*
 * Drives the settings page of the running host as a user would, with clicks and keys, and checks
 * both the tree shown and the commands the bench radar receives. Each test gets a fresh host and
 * radar, opens the page and waits for its rows. An edit travels from the cell editor through the
 * channel to the radar as a SET command, and the answer decides whether the value stays, goes back
 * or is read anew. Most steps finish in the event loop, so a test waits for an effect before it
 * checks the next one.
 */
#include "fleetdesk/fleetdesk.h"
#include "interfaces/host/ieditormanager.h"
#include "tests/radar/benchsettings.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "tests/support/trees.h"
#include "vornkit/vornkit.h"

#include <QAction>
#include <QTimeEdit>
#include <QTreeWidget>

using Type = BenchSettings::Type;

/// "Configuration" in the running host, against the bench radar.
class ConfigurationTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_workbench = std::make_unique<TestWorkbench>();
        m_workbench->start<Vornkit, Fleetdesk>();
        m_rig = std::make_unique<RadarRig>();
    }

    void cleanup()
    {
        // The reverse order of init(): the radar goes away while the host that lists it still
        // runs.
        m_rig.reset();
        m_workbench.reset();
    }

    void showsSettingsByTheirMap()
    {
        m_rig->radar.faults.fragmentSize = 40;
        QVERIFY(openConfiguration());
        QCOMPARE(m_workbench->tabTitles(), QStringList{"Vorn Tiro USB Configuration"});
        QCOMPARE(rows(), QStringList({"Units=km/h", "Speeds=", "Speed limit=50", "Minimum speed=10",
                                      "Display=", "Hold time=1.50 second(s)", "Night mode from=22:00",
                                      "Detection=", "Sensitivity=0.75"}));
        QVERIFY(findItem(browser(), "Speeds")->isExpanded());
        QVERIFY(!findItem(browser(), "Detection")->isExpanded());
        QCOMPARE(findItem(browser(), "Hold time")->toolTip(0), "How long a speed stays on the display");
        // Filling the tree takes a single command, and the channel is free again afterwards for
        // other tools.
        QCOMPARE(m_rig->radar.commands.size(), 1);
        QVERIFY(m_rig->device()->commsChannel()->isClaimedBy(nullptr));

        // Opened again, the page comes forward as it is: asking the radar anew would empty the tree at once.
        const QStringList shown = rows();
        doubleClickItem(findItem(devices(), "Configuration"));
        QCOMPARE(m_workbench->tabTitles(), QStringList{"Vorn Tiro USB Configuration"});
        QCOMPARE(rows(), shown);
    }

    void oddRepliesStillMakeATree_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("rows");
        const auto map = [](const QByteArray &children) {
            return "<vornSettingsMap>" + children + "</vornSettingsMap>";
        };
        // Each line holds type, id, value, lower bound, upper bound and one more field.
        const QStringList two = {"INT a 1 0 9 0", "INT b 2 0 9 0"};

        // A map that cannot be parsed is no error: the settings appear without groups, labelled by
        // their ids.
        QTest::newRow("broken map") << QByteArray("<vornSettingsMap><setting") << two << QStringList{"a=1", "b=2"};
        // Groups come out by id and not as listed, so G with 1 precedes H with 2 and takes b
        // along. Empty has no settings and gets no row.
        QTest::newRow("groups of one order")
            << map("<group name='H' id='2'/><group name='G' id='1'/><group name='Empty' id='3'/><setting id='a' "
                   "groupId='2'/><setting id='b' groupId='1'/>")
            << two << QStringList{"G=", "b=2", "H=", "a=1"};
        // A setting whose group does not exist moves to the top level, and a choice with no
        // entries shows its plain number.
        QTest::newRow("unknown group, empty choice")
            << map("<setting id='a' groupId='7'/><setting id='b'><adaptor>ENUM</adaptor><enum/></setting>") << two
            << QStringList{"a=1", "b=2"};
        // The value 1 matches neither 5 nor 6, so the first entry is shown.
        QTest::newRow("no such choice") << map(
            "<setting id='a'><displayName>Größe</displayName><adaptor>enum</adaptor><enum><v id='5'>five</v><v "
            "id='6'>six</v></enum></setting>")
                                        << two << QStringList{"Größe=five", "b=2"};
        // The line with too few fields, the empty one and the unknown type are skipped. 99 is cut
        // to the upper bound 9, and nan becomes 0.00.
        QTest::newRow("short, foreign and out of range")
            << QByteArray() << QStringList{"INT a 1", "", "TEXT t 1 2 3 4", "INT b 99 0 9 0", "FLOAT c nan 0 1 0"}
            << QStringList{"b=9", "c=0.00"};
        // Floats normally show two decimals, which would misstate 0.005, so this one gets as many
        // as it needs.
        QTest::newRow("small float") << QByteArray() << QStringList{"FLOAT c 0.005 0 1 0"} << QStringList{"c=0.005"};
    }

    void oddRepliesStillMakeATree()
    {
        QFETCH(QByteArray, map);
        QFETCH(QStringList, lines);
        m_rig->radar.on("SETTINGS", [&](const auto &) {
            // Base64 fits the map into one line of the reply and carries the bytes of "Größe"
            // through unchanged.
            m_rig->radar.reply("200 SETTINGS OK", QStringList("SETTINGSMAP " + map.toBase64()) + lines);
        });
        QVERIFY(openConfiguration());
        QTEST(rows(), "rows");
        // Corrections are for display alone: showing 99 as 9 must not write to the radar.
        QVERIFY(m_rig->radar.commandsOf("SET").isEmpty());
    }

    void aLateMapDescribesOnlyTheNextReply()
    {
        const QByteArray map = "<vornSettingsMap><setting id='speedLimit'><displayName>Limit</displayName></setting>"
                               "</vornSettingsMap>";
        m_rig->radar.on("SETTINGS", [&](const auto &) {
            m_rig->radar.reply("200 SETTINGS OK", {"INT speedLimit 50 5 130 50", "SETTINGSMAP " + map.toBase64()});
        });
        QVERIFY(openConfiguration());
        QCOMPARE(rows(), QStringList{"speedLimit=50"});

        // The map came too late to describe the setting, which an edit still reaches.
        type("speedLimit", "60");
        QTRY_COMPARE(m_rig->radar.commandsOf("SET"), QStringList{"SET speedLimit 60"});

        m_workbench->menuEntry("Close")->trigger();
        // The closed page is deleted later by the event loop. Without this, the next opening could
        // still meet the old tree.
        flushDeletes();
        QVERIFY(openConfiguration());
        // The map that ended the first reply now describes the second, so the same setting is
        // labelled Limit.
        QCOMPARE(rows(), QStringList{"Limit=50"});
    }

    void editsReachTheRadar_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("command");
        QTest::newRow("integer") << "Speed limit"
                                 << "120"
                                 << "SET speedLimit 120";
        // The key picks a choice by its text, while the command carries the number behind it.
        QTest::newRow("choice") << "Units"
                                << "m"
                                << "SET units 2";
        // The radar takes milliseconds. 2.01 * 1000 is slightly below 2010 in floating point, so
        // the product has to be rounded; cutting it off would send 2009.
        QTest::newRow("seconds") << "Hold time"
                                 << "2.01"
                                 << "SET holdTime 2010";
        // The time is sent as seconds since midnight: 21 * 3600 + 30 * 60 = 77400.
        QTest::newRow("time of day") << "Night mode from"
                                     << "21:30"
                                     << "SET nightStart 77400";
        QTest::newRow("float") << "Sensitivity"
                               << "0.15"
                               << "SET sensitivity 0.15";
    }

    void editsReachTheRadar()
    {
        QFETCH(QString, label);
        QFETCH(QString, keys);
        QFETCH(QString, command);
        QVERIFY(openConfiguration());
        type(label, keys);
        QTRY_COMPARE(m_rig->radar.commandsOf("SET"), QStringList{command});
    }

    void quickEditsLeaveTheLastValues()
    {
        QVERIFY(openConfiguration());
        QWidget *editor = edit("Speed limit");
        // Twenty steps take 50 to 70. Values in between may or may not be sent, but the last has
        // to arrive.
        for (int step = 0; step < 20; ++step)
            QTest::keyClick(editor, Qt::Key_Up);
        type("Minimum speed", "15");
        // This setting was edited last, so once it has arrived the speed limit must have its final
        // value too.
        QTRY_COMPARE(settings().value("minimumSpeed"), 15);
        QCOMPARE(settings().value("speedLimit"), 70);
    }

    void escapeSendsNothing()
    {
        QVERIFY(openConfiguration());
        type("Speed limit", "12", Qt::Key_Escape);
        // Serves as a marker: when this command has arrived, one for the abandoned edit would have
        // come before it.
        type("Minimum speed", "15");
        QTRY_COMPARE(m_rig->radar.commandsOf("SET"), QStringList{"SET minimumSpeed 15"});
        QVERIFY(rows().contains("Speed limit=50"));
    }

    void aRefusedValueIsTakenBack()
    {
        QVERIFY(openConfiguration());
        type("Speed limit", "60");
        QTRY_COMPARE(settings().value("speedLimit"), 60);
        m_rig->radar.faults.refused = {"SET"};
        type("Speed limit", "80");
        // The row returns to 60, the last value the radar accepted, and not to the 50 read on
        // opening.
        QTRY_VERIFY(rows().contains("Speed limit=60"));
        // The accepted and the refused command; a refusal is not followed by another try.
        QCOMPARE(m_rig->radar.commandsOf("SET").size(), 2);
    }

    void anUnclearAnswerMakesItAskAgain_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("garbled") << "ERROR";
        QTest::newRow("another tool's late reply") << "200 INFO OK";
    }

    void anUnclearAnswerMakesItAskAgain()
    {
        QFETCH(QString, answer);
        QVERIFY(openConfiguration());
        // Answers without storing anything, so the radar keeps 50 whatever is sent.
        m_rig->radar.on("SET", [&](const auto &) { m_rig->radar.reply(answer); });
        type("Speed limit", "80");
        // Such an answer tells neither success nor refusal, so the page reads the settings again
        // and shows what the radar really holds.
        QTRY_VERIFY(rows().contains("Speed limit=50"));
        type("Speed limit", "90");
        // The unclear answer must not leave the command pending, or this second edit would never
        // go out.
        QTRY_COMPARE(m_rig->radar.commandsOf("SET").size(), 2);
    }

    void anEditOutlastsAnotherToolsTurn()
    {
        QVERIFY(openConfiguration());
        ICommsChannel *channel = m_rig->device()->commsChannel();
        // The radar records the command but does not answer, so the page is caught with its edit
        // in flight.
        m_rig->radar.faults.ignored = {"SET"};
        type("Speed limit", "80");
        QTRY_COMPARE(m_rig->radar.commandsOf("SET").size(), 1);

        QObject other;
        // The page gives up the channel even though its edit is unanswered.
        QVERIFY(channel->claim("Other", &other));
        QCoreApplication::processEvents();
        QVERIFY(!browser()->isEnabled());
        QVERIFY(channel->isClaimedBy(&other));

        m_rig->radar.faults.ignored.clear();
        channel->release();
        // The release alone makes the page usable again, and it then repeats the unanswered edit
        // without any help from the user.
        QVERIFY(browser()->isEnabled());
        QTRY_COMPARE(settings().value("speedLimit"), 80);
    }

    void aSupersededEditIsNotSentAgain()
    {
        QVERIFY(openConfiguration());
        ICommsChannel *channel = m_rig->device()->commsChannel();
        m_rig->radar.faults.ignored = {"SET"};
        type("Speed limit", "80");
        QTRY_COMPARE(m_rig->radar.commandsOf("SET").size(), 1);
        // Entered while 80 is still unanswered, this value replaces it as the one to send after
        // the interruption.
        type("Speed limit", "90");

        QObject other;
        QVERIFY(channel->claim("Other", &other));
        QCoreApplication::processEvents();
        m_rig->radar.faults.ignored.clear();
        channel->release();
        QTRY_COMPARE(settings().value("speedLimit"), 90);
        // 80 appears once, from before the interruption. A second one would briefly set the radar
        // back to an outdated value.
        QCOMPARE(m_rig->radar.commandsOf("SET"), QStringList({"SET speedLimit 80", "SET speedLimit 90"}));
    }

    void reloadsOnceForARestartHoweverOftenItWasOpened()
    {
        QVERIFY(openConfiguration());
        m_workbench->menuEntry("Close")->trigger();
        flushDeletes();
        QVERIFY(openConfiguration());

        settings().settings = {{Type::Int, "other", 3, 0, 9}};
        emit m_rig->device()->commsChannel()->message(this, "virtualMachineRestarted", {});
        QTRY_COMPARE(rows(), QStringList{"other=3"});
        // Two openings and one reload make three. If the closed page still listened for restarts,
        // there would be a fourth.
        QCOMPARE(m_rig->radar.commandsOf("SETTINGS").size(), 3);
    }

    void unpluggingInMidReplyClosesTheEditor_data()
    {
        QTest::addColumn<RadarRig::Link>("link");
        // The rows come from the enum itself, so a link added there is tested without a change
        // here.
        const QMetaEnum links = QMetaEnum::fromType<RadarRig::Link>();
        for (int index = 0; index < links.keyCount(); ++index)
            QTest::newRow(links.key(index)) << RadarRig::Link(links.value(index));
    }

    void unpluggingInMidReplyClosesTheEditor()
    {
        QFETCH(RadarRig::Link, link);
        // make_unique would build the new rig before the assignment drops the old one, and two
        // radars would exist at once, so the old one goes first.
        m_rig.reset();
        m_rig = std::make_unique<RadarRig>(link);
        QVERIFY(openConfiguration());
        const QSignalSpy closings(m_rig->device()->object(), SIGNAL(deviceClosed()));
        m_rig->radar.faults.loseLinkAfter = 5;
        type("Speed limit", "80");
        QTRY_VERIFY(!closings.isEmpty());
        QTRY_VERIFY(m_workbench->tabTitles().isEmpty());
        QTRY_VERIFY(!m_rig->isPluggedIn());

        m_rig->plugIn();
        QVERIFY(openConfiguration());
        // The radar had stored 80 before the link broke; just its answer was cut short.
        QVERIFY(rows().contains("Speed limit=80"));
        type("Speed limit", "90");
        QTRY_COMPARE(settings().value("speedLimit"), 90);
    }

    void aLinkLostUnderTheEditorIsTold()
    {
        m_rig.reset();
        m_rig = std::make_unique<RadarRig>(RadarRig::Bluetooth);
        QVERIFY(openConfiguration());
        MessageBoxes boxes;
        ICommsChannel *channel = m_rig->device()->commsChannel();
        // Without an answer to SET the page keeps its claim, so the link is lost while the channel
        // is in use.
        m_rig->radar.faults.silentAfter = "SET";
        type("Speed limit", "80");
        QTRY_VERIFY(!channel->isClaimedBy(nullptr));
        m_rig->hangUp();
        QTRY_VERIFY(m_workbench->tabTitles().isEmpty());
        // Waiting until no dialog is open as well means that the count below is taken after the
        // first box has been closed.
        QTRY_VERIFY(!boxes.texts.isEmpty() && !QApplication::activeModalWidget());
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].startsWith("The connection to Vorn Tiro Bench was lost"), qPrintable(boxes.texts[0]));
        QVERIFY(channel->isClaimedBy(nullptr));

        // Still listed, the radar is reached again; the closing of a page by the user is not a loss.
        m_rig->radar.faults.silentAfter.clear();
        QVERIFY(openConfiguration());
        // The radar fell silent on the edit, so 80 was not stored and the old value is back.
        QVERIFY(rows().contains("Speed limit=50"));
        auto *editors = PX::getObject<IEditorManager>();
        editors->closeEditor(editors->currentEditor(), false);
        QTRY_VERIFY(m_workbench->tabTitles().isEmpty());
        QCOMPARE(boxes.texts.size(), 1);
    }

    void anUnreachableRadarIsToldOnce_data() { unpluggingInMidReplyClosesTheEditor_data(); }

    void anUnreachableRadarIsToldOnce()
    {
        QFETCH(RadarRig::Link, link);
        m_rig.reset();
        m_rig = std::make_unique<RadarRig>(link);
        m_rig->makeUnreachable();
        MessageBoxes boxes;
        // The second tool meets the same unreachable radar and must report it again, once,
        // whatever the first one has told.
        for (const char *tool : {"Configuration", "Properties"}) {
            doubleClickItem(findItem(devices(), tool));
            QTRY_VERIFY(!boxes.texts.isEmpty() && !QApplication::activeModalWidget());
            QTRY_VERIFY(m_workbench->tabTitles().isEmpty());
            QCOMPARE(boxes.texts.size(), 1);
            // Taking the text out empties the list for the next round. The advice depends on the
            // link: a udev rule for USB, the range for the others.
            QVERIFY(boxes.texts.takeFirst().contains(link == RadarRig::Usb ? "udev rule" : "within range"));
        }
    }

private:
    QTreeWidget *devices() const { return qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Fleetdesk")); }
    BenchSettings &settings() { return m_rig->radar.module<BenchSettings>(); }
    // Looked up on every call because each opened page brings a new tree; null while no page is
    // open.
    QTreeWidget *browser() const { return m_workbench->tabs()->findChild<QTreeWidget *>(); }

    // Waits for the entry in the device list, then up to 20 seconds for the tree to have rows. A
    // page that is already open and filled satisfies this at once.
    bool openConfiguration()
    {
        if (!QTest::qWaitFor([&] { return findItem(devices(), "Configuration"); }))
            return false;
        doubleClickItem(findItem(devices(), "Configuration"));
        return QTest::qWaitFor([this] { return browser() && !rows().isEmpty(); }, 20000);
    }

    QStringList rows() const
    {
        QStringList rows;
        // Goes depth first, so a group comes right before its settings, and collapsed ones are
        // included. Groups have no value and read "Speeds=".
        for (QTreeWidgetItemIterator item(browser()); *item; ++item)
            rows.append((*item)->text(0) + '=' + (*item)->text(1));
        return rows;
    }

    // The click is what creates the editor in the value column, so the widget has to be fetched
    // after it.
    QWidget *edit(const QString &label)
    {
        QTreeWidgetItem *item = findItem(browser(), label);
        clickItem(item);
        return browser()->itemWidget(item, 1);
    }

    void type(const QString &label, const QString &keys, Qt::Key last = Qt::Key_Return)
    {
        QWidget *editor = edit(label);
        // QTimeEdit is a QAbstractSpinBox too and has to be tested first. Starting in the hour
        // section lets "21:30" run on into the minutes, while other spin boxes have their text
        // selected so that typing replaces it.
        if (auto *timeEdit = qobject_cast<QTimeEdit *>(editor))
            timeEdit->setSelectedSection(QTimeEdit::HourSection);
        else if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(editor))
            spinBox->selectAll();
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, last);
        QCoreApplication::processEvents();
    }

    // Declared before the rig and so destroyed after it, which keeps the order of cleanup().
    std::unique_ptr<TestWorkbench> m_workbench;
    std::unique_ptr<RadarRig> m_rig;
};

WORKBENCH_TEST_MAIN(ConfigurationTest)
#include "configurationtest.moc"
