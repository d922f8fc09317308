/*
 * Sets the workbench's tools against a simulated radar with chosen faults, and checks what the
 * user is told, who holds the channel and which commands and data reach the radar. A Bench starts
 * the workbench and puts a FickleRadar on one link; a test sets faults, opens a tool, and lets the
 * event loop run until the tool reports. Functions ending in _data supply the rows, many of them
 * one per link. The reply deadline is set through a static function, so it outlasts a test:
 * initTestCase shortens it, and a test that needs the full one puts the short one back when it
 * leaves.
 */
#include "atelion/remote/tcpchannel.h"
#include "fleetdesk/fleetdesk.h"
#include "interfaces/commandclient.h"
#include "interfaces/icommschannel.h"
#include "interfaces/idevice.h"
#include "ledgerline/information/editor.h"
#include "ledgerline/ledgerline.h"
#include "tests/link/recordingconnections.h"
#include "tests/radar/benchcalendar.h"
#include "tests/radar/benchfiles.h"
#include "tests/radar/benchliveview.h"
#include "tests/radar/benchradar.h"
#include "tests/radar/benchserver.h"
#include "tests/rig/fakerfcommport.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "tests/workbench/fickleradar.h"
#include "vornkit/core/link/vornbluetoothcommschannel.h"
#include "vornkit/core/properties/propertieseditor.h"
#include "vornkit/core/settings/deviceconfiguration.h"
#include "vornkit/core/settings/settingstree.h"
#include "vornkit/transfer/calendar/calendareditordialog.h"
#include "vornkit/transfer/files/datadownload.h"
#include "vornkit/transfer/files/downloadselectiondialog.h"
#include "vornkit/transfer/signalviewer/signalviewereditor.h"
#include "vornkit/vornkit.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QThread>
#include <QTreeWidget>

using namespace std::chrono_literals;
using Link = FickleRadar::Link;

// Lets a Link travel through QVariant, as the test data columns and QFETCH need. It has to stand
// at global scope, before the first such use.
Q_DECLARE_METATYPE(FickleRadar::Link)

namespace {

/// Short, since every test waits for it; the product's is ten seconds.
constexpr auto testDeadline = 400ms;
/// Long enough for a flood to pass through the slowest link.
constexpr int floodMs = 120000;
/// More than any buffer of the workbench holds.
constexpr qint64 overflowBytes = CommandClient::maxReplyBytes + 1024 * 1024;

// Adds a "link" column and one row per link, all three unless told otherwise. The column name must
// match the variable in the tests' QFETCH.
void addLinks(std::initializer_list<Link> links = {Link::Usb, Link::Bluetooth, Link::Tcp})
{
    QTest::addColumn<Link>("link");
    const std::map<Link, const char *> names{{Link::Usb, "USB"}, {Link::Bluetooth, "Bluetooth"}, {Link::Tcp, "TCP"}};
    for (const Link link : links)
        QTest::newRow(names.at(link)) << link;
}

// Finds the device's first protocol of the given class, or null. The cast goes through object(),
// since qobject_cast needs the QObject behind the interface.
template <typename Protocol>
Protocol *protocolOf(IDevice *device)
{
    for (IInterface *protocol : device->protocols()) {
        if (auto *found = qobject_cast<Protocol *>(protocol->object()))
            return found;
    }
    return nullptr;
}

/// The workbench with a hostile radar on one link.
struct Bench {
    explicit Bench(Link link)
    {
        // The plugins are started before the radar is made, so they are in place when it appears.
        workbench.start<Vornkit, Fleetdesk, Ledgerline>();
        radar = std::make_unique<FickleRadar>(link);
    }

    IDevice *device() const { return radar->device(); }
    BenchRadar &bench() const { return radar->bench(); }
    ICommsChannel *channel() const { return device()->commsChannel(); }
    // Asking for a claim by null asks whether nobody holds the channel.
    bool isFree() const { return channel()->isClaimedBy(nullptr); }

    /// Asks the radar for its information as a tool of its own would, and gives the answer's status line. Opens the
    /// channel first unless a tool has, since opening it again would hand it to that tool anew.
    QString askInformation(bool openedByTool = false)
    {
        if (!m_open && !openedByTool) {
            // The spy is there before open(), because a channel may report opened() during the
            // call; waiting afterwards would then miss it. Hence the check for a signal already
            // caught before the wait.
            QSignalSpy opened(channel()->object(), SIGNAL(opened()));
            channel()->open();
            m_open = !opened.isEmpty() || opened.wait(20000);
        }
        QObject holder;
        CommandClient client(&holder, {});
        client.setChannel(channel());
        QString status;
        if (client.send("Reading", "INFO") != CommandClient::SendResult::Sent)
            return "not sent";
        (void)QTest::qWaitFor(
            [&] {
                // A reply that does not parse leaves the status empty, so the wait goes on. If
                // none comes in 20 seconds the result is empty too, and the caller's comparison
                // fails.
                if (const auto reply = client.takeReply())
                    status = parseReply(*reply).value_or(Reply()).words.join(' ');
                return !status.isEmpty();
            },
            20000);
        // Gives the channel back, so that isFree() and the next tool are not affected by this
        // question.
        client.release();
        return status;
    }

    // Declared before the radar and therefore destroyed after it: the radar goes while the
    // workbench still stands.
    TestWorkbench workbench;
    std::unique_ptr<FickleRadar> radar;
    bool m_open = false;
};

/// Opens the configuration protocol's tree as its editor would.
struct Configuration {
    // Activates and opens the protocol right away, so a test has to set the faults it wants for
    // the first reading before it makes one of these.
    explicit Configuration(IDevice *device)
        : protocol(protocolOf<DeviceConfiguration>(device))
    {
        protocol->activate();
        protocol->open();
    }

    SettingsTree *tree() const { return qobject_cast<SettingsTree *>(protocol->widget()); }
    // Gives the message only while it is shown. isVisibleTo() asks whether the label would show if
    // the tree did, so this works although the tree itself is never put on screen.
    QString problem() const
    {
        const auto *label = tree()->findChild<QLabel *>("problem");
        return label && label->isVisibleTo(tree()) ? label->text() : QString();
    }
    // True once the tree has at least one top-level entry. It says nothing about the channel, so
    // tests that go on to edit also wait for isFree().
    bool isLoaded() const { return tree()->findChild<QTreeWidget *>()->topLevelItemCount() > 0; }

    DeviceConfiguration *protocol;
};

/// What the calendar editor says below its buttons; empty while it says nothing.
QString problemOf(const CalendarEditorDialog &dialog)
{
    const auto *label = dialog.findChild<QLabel *>("problemLabel");
    return label && label->isVisibleTo(&dialog) ? label->text() : QString();
}

} // namespace

/// A radar that misbehaves, falls silent or floods the link never wedges the workbench, and loses no data.
class HostileTest : public QObject
{
    Q_OBJECT

private slots:
    // Applies to the tests that follow until one sets another deadline.
    void initTestCase() { CommandClient::setReplyDeadline(testDeadline); }
    void cleanupTestCase() { CommandClient::setReplyDeadline(CommandClient::defaultReplyDeadline); }

    // 1. Crash: bytes are held within limits.
    void replyWithoutEndFailsAndFreesTheRadar_data();
    void replyWithoutEndFailsAndFreesTheRadar();
    void unreadFloodIsDropped_data();
    void unreadFloodIsDropped();
    // 2. Freeze: a live view without line ends.
    void liveViewWithoutLineEndsGoesOn_data();
    void liveViewWithoutLineEndsGoesOn();
    // 3. Data loss: the calendar.
    void unreadCalendarIsNeverReplaced_data();
    void unreadCalendarIsNeverReplaced();
    void entryThatCannotBeShownGoesBackUnchanged();
    void editsAreNotDiscardedUnasked_data();
    void editsAreNotDiscardedUnasked();
    void unreachableRadarIsToldAfterTheDialogHasClosed();
    // 4. Wedge: every tool gives a silent radar up.
    void silentRadarIsGivenUp_data();
    void silentRadarIsGivenUp();
    void closedConfigurationKeepsNoClaim();
    // 5. A status that is true.
    void wrongCommandWordEndsTheDownload_data();
    void wrongCommandWordEndsTheDownload();
    void connectionListShowsTheOwner_data();
    void connectionListShowsTheOwner();
    // 6. Refused and unconfirmed edits.
    void refusedEditIsExplained_data();
    void refusedEditIsExplained();
    void unconfirmedEditIsNotSentAgain();
    // 7. Bluetooth.
    void lateConnectOfAnAbandonedAttemptIsIgnored();
};

void HostileTest::replyWithoutEndFailsAndFreesTheRadar_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("fault");
    // Three links with two faults each give six rows, such as "USB, endless".
    for (const auto &[name, link] : {std::pair("USB", Link::Usb), {"Bluetooth", Link::Bluetooth}, {"TCP", Link::Tcp}}) {
        for (const char *fault : {"endless", "unended"})
            QTest::addRow("%s, %s", name, fault) << link << QString(fault);
    }
}

void HostileTest::replyWithoutEndFailsAndFreesTheRadar()
{
    QFETCH(Link, link);
    QFETCH(QString, fault);
    Bench bench(link);
    (fault == "endless" ? bench.bench().faults.endless : bench.bench().faults.unended) = {"SETTINGS"};
    // A megabyte past the reply limit, so the limit is crossed well before the flood ends.
    bench.bench().faults.floodBytes = overflowBytes;
    // A flood never pauses as long as the radar's deadline, however busy the machine: this is about the limit.
    CommandClient::setReplyDeadline(CommandClient::defaultReplyDeadline);
    // Runs on every way out, also when a failed check returns early; otherwise the long deadline
    // would slow down the tests after this one.
    const auto restore = qScopeGuard([] { CommandClient::setReplyDeadline(testDeadline); });

    const Configuration configuration(bench.device());
    QTRY_VERIFY_WITH_TIMEOUT(!configuration.problem().isEmpty(), floodMs);
    QCOMPARE(configuration.problem(), bench.device()->name()
                                          + " sent more than any answer can hold, so its answer was dropped. Reopen "
                                            "Configuration to try again.");
    // The claim is given up as soon as the answer is dropped, while the flood may still be
    // running.
    QVERIFY(bench.isFree());

    // The rest of the flood has to leave the radar before it can be asked anything.
    QTRY_COMPARE_WITH_TIMEOUT(bench.bench().floodSent, overflowBytes, floodMs);
    // Configuration has opened the channel already, so it must not be opened again here.
    QCOMPARE(bench.askInformation(true), "200 INFO OK");
}

void HostileTest::unreadFloodIsDropped_data()
{
    addLinks();
}

void HostileTest::unreadFloodIsDropped()
{
    QFETCH(Link, link);
    Bench bench(link);
    BenchRadar &radar = bench.bench();
    radar.faults.floodedAfter = {"INFO"};
    // Three times what may wait unread, so at least two thirds have to be dropped.
    radar.faults.floodBytes = 3 * ChannelFrame::maxWaitingBytes;
    // Nobody reads from here on.
    QCOMPARE(bench.askInformation(), "200 INFO OK");

    // First the radar has handed over every byte, then the link has carried them off. Only with
    // both done is the amount that waits final.
    QTRY_COMPARE_WITH_TIMEOUT(radar.floodSent, radar.faults.floodBytes, floodMs);
    QTRY_COMPARE_WITH_TIMEOUT(radar.backlog(), 0, floodMs);
    // Otherwise the second INFO would set off another flood.
    radar.faults.floodedAfter.clear();
    // Checks the limit and also takes what is left, so the next answer does not begin behind old
    // flood bytes.
    QVERIFY(bench.channel()->readAll().size() <= ChannelFrame::maxWaitingBytes);
    QCOMPARE(bench.askInformation(), "200 INFO OK");
}

void HostileTest::liveViewWithoutLineEndsGoesOn_data()
{
    addLinks();
}

void HostileTest::liveViewWithoutLineEndsGoesOn()
{
    QFETCH(Link, link);
    Bench bench(link);
    bench.bench().module<BenchLiveView>();
    bench.bench().faults.floodedAfter = {"LIVEVIEW"};
    // Twice what may wait, so the flood cannot simply be kept until a line end comes.
    bench.bench().faults.floodBytes = 2 * ChannelFrame::maxWaitingBytes;

    SignalViewerEditor viewer(bench.device());
    QVERIFY(viewer.openDevice());
    viewer.activated();
    QTRY_COMPARE_WITH_TIMEOUT(bench.bench().floodSent, bench.bench().faults.floodBytes, floodMs);
    QTRY_COMPARE_WITH_TIMEOUT(bench.bench().backlog(), 0, floodMs);

    // Once the endless line is over, the stream is shown again.
    const QSignalSpy levels(viewer.widget()->findChild<QProgressBar *>("inPhase"), &QProgressBar::valueChanged);
    // The spy was set up after the flood, and valueChanged comes only when the value differs.
    // Three signals thus mean that levels are moving again, not that an old one is still shown.
    QTRY_VERIFY_WITH_TIMEOUT(levels.size() > 2, 20000);
    viewer.deactivated();
    // Waits, since the tool may need a few turns of the event loop to end the stream and let go.
    QTRY_VERIFY(bench.isFree());
}

void HostileTest::unreadCalendarIsNeverReplaced_data()
{
    addLinks();
}

void HostileTest::unreadCalendarIsNeverReplaced()
{
    QFETCH(Link, link);
    Bench bench(link);
    BenchCalendar &calendar = bench.bench().module<BenchCalendar>();
    // Two entries, so that an upload holding just the newly added one would be noticed as a loss.
    calendar.file = "#CALV1\t*/*/*\t*/*/*\t07:00\t09:00\tMTWTF--\t1\r\n#CALV1\t*/*/*\t*/*/*\t22:00\t*\tMTWTFSS\t2\r\n";
    const QByteArray before = calendar.file;
    bench.bench().faults.silentAfter = "GETCAL";

    // Declared before the dialog, so it can still answer a question about the unsaved entry when
    // the dialog goes.
    const MessageBoxes boxes(QMessageBox::Discard);
    CalendarEditorDialog dialog(bench.device(), nullptr);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(!problemOf(dialog).isEmpty(), 20000);
    QCOMPARE(problemOf(dialog),
             "The radar's calendar could not be read, so no change can be uploaded: an upload "
             "replaces the whole calendar. "
                 + bench.device()->name()
                 + " did not answer. Close the editor and open it again, or import a calendar file.");
    QVERIFY(bench.isFree());

    // Makes a change, so that there would be something to upload.
    QTest::mouseClick(dialog.findChild<QAbstractButton *>("addNewButton"), Qt::LeftButton);
    auto *upload = dialog.findChild<QAbstractButton *>("okButton");
    QVERIFY(!upload->isEnabled());
    // Clicked although disabled: the radar must get no SETCAL by this way either.
    QTest::mouseClick(upload, Qt::LeftButton);
    QCOMPARE(bench.bench().commandsOf("SETCAL"), QStringList());
    QCOMPARE(calendar.file, before);
}

void HostileTest::entryThatCannotBeShownGoesBackUnchanged()
{
    Bench bench(Link::Usb);
    BenchCalendar &calendar = bench.bench().module<BenchCalendar>();
    // QTime ends at 23:59:59.999, so 24:00 cannot be held as an ordinary time of day.
    const QByteArray midnight = "#CALV1\t*/*/*\t*/*/*\t22:00\t24:00\tMTWTFSS\t2\r\n";
    calendar.file = "#CALV1\t*/*/*\t*/*/*\t07:00\t09:00\tMTWTF--\t1\r\n" + midnight;

    CalendarEditorDialog dialog(bench.device(), nullptr);
    dialog.show();
    auto *table = dialog.findChild<QTableView *>("tableView");
    QTRY_COMPARE(table->model()->rowCount(), 2);
    // The columns begin after the #CALV1 mark: two dates in 0 and 1, the start in 2 and the end in
    // 3. Row 1, column 3 is therefore the 24:00.
    const QModelIndex kept = table->model()->index(1, 3);
    QCOMPARE(kept.data().toString(), "24:00");
    QVERIFY(kept.data(Qt::ToolTipRole).toString().contains("kept"));
    QVERIFY(!(kept.flags() & Qt::ItemIsEditable));

    // Clicked before the test selects a row, so nothing may go. Had it removed the first entry,
    // the midnight entry would move up to row 0 and be deleted by the second click; had it removed
    // the second, that entry would be gone at once. Either way the last comparison would fail.
    QTest::mouseClick(dialog.findChild<QAbstractButton *>("deleteButton"), Qt::LeftButton);
    table->selectRow(0);
    QTest::mouseClick(dialog.findChild<QAbstractButton *>("deleteButton"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QAbstractButton *>("addNewButton"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QAbstractButton *>("okButton"), Qt::LeftButton);
    // The upload goes on after the click; the channel is free again once it is over.
    QTRY_VERIFY(bench.isFree());
    // The midnight entry comes back byte for byte, followed by the new one with its default
    // values.
    QCOMPARE(calendar.file, midnight + "#CALV1\t*/*/*\t*/*/*\t07:00\t09:00\tMTWTFSS\t0\r\n");
}

void HostileTest::editsAreNotDiscardedUnasked_data()
{
    QTest::addColumn<QString>("ending");
    for (const char *ending : {"Escape", "Close", "window"})
        QTest::newRow(ending) << QString(ending);
}

void HostileTest::editsAreNotDiscardedUnasked()
{
    QFETCH(QString, ending);
    Bench bench(Link::Usb);
    bench.bench().module<BenchCalendar>();
    CalendarEditorDialog dialog(bench.device(), nullptr);
    dialog.show();
    // Both conditions are needed: the channel is also free before the reading has begun, and
    // GETCAL alone does not mean that its answer has been taken.
    QTRY_VERIFY(bench.isFree() && bench.bench().commands.contains("GETCAL"));
    QTest::mouseClick(dialog.findChild<QAbstractButton *>("addNewButton"), Qt::LeftButton);

    // The three ways a user can leave the dialog; each must lead to the same question.
    const auto end = [&] {
        if (ending == "Escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (ending == "Close")
            QTest::mouseClick(dialog.findChild<QAbstractButton *>("cancelButton"), Qt::LeftButton);
        else
            dialog.close();
    };
    {
        // Lives in a block of its own, so that it no longer answers when the second attempt is
        // made with Discard.
        const MessageBoxes keep(QMessageBox::Cancel);
        end();
        QTRY_COMPARE(keep.texts, QStringList{"The changes have not been uploaded to the radar. Discard them?"});
        // Cancel keeps the dialog open, and with it the edits.
        QVERIFY(dialog.isVisible());
    }
    const MessageBoxes discard(QMessageBox::Discard);
    end();
    QTRY_VERIFY(!dialog.isVisible());
    // The second attempt asks exactly once as well.
    QCOMPARE(discard.texts.size(), 1);
}

void HostileTest::unreachableRadarIsToldAfterTheDialogHasClosed()
{
    // Outlives the dialog, since the message is expected only after it has gone.
    const MessageBoxes boxes;
    RadarRig rig(RadarRig::Bluetooth);
    rig.makeUnreachable();
    {
        CalendarEditorDialog dialog(rig.device(), nullptr);
        dialog.show();
        // Closed before the link has failed, however quick the failure.
    }
    // The event loop runs here for the first time since the dialog was destroyed, so the message
    // cannot depend on the dialog.
    QTRY_COMPARE(boxes.texts, QStringList{"The connection to the radar could not be opened."});
}

void HostileTest::silentRadarIsGivenUp_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("command");
    for (const auto &[name, link] : {std::pair("USB", Link::Usb), {"Bluetooth", Link::Bluetooth}, {"TCP", Link::Tcp}}) {
        // Five commands, each standing for one tool, on three links: fifteen rows.
        for (const char *command : {"SETTINGS", "INFO", "GETLOGS", "GETCAL", "GPSSTATUS"})
            QTest::addRow("%s, %s", name, command) << link << QString(command);
    }
}

void HostileTest::silentRadarIsGivenUp()
{
    QFETCH(Link, link);
    QFETCH(QString, command);
    Bench bench(link);
    bench.bench().faults.silentAfter = command;
    const MessageBoxes boxes;
    // What the tools say in common. Each adds its own advice or consequence, which the branches
    // below check.
    const QString silent = bench.device()->name() + " did not answer.";

    if (command == "SETTINGS") {
        const Configuration configuration(bench.device());
        QTRY_COMPARE(configuration.problem(), silent + " Reopen Configuration to try again.");
    } else if (command == "INFO") {
        PropertiesEditor properties(bench.device());
        QVERIFY(properties.openDevice());
        QTRY_COMPARE(boxes.texts, QStringList{silent + " Close Properties and open it again to read the rest."});
        // A window that stays disabled after giving up would leave the user stuck.
        QVERIFY(properties.widget()->isEnabled());
    } else if (command == "GETLOGS") {
        QTemporaryDir folder;
        // In place before open(), so that it is there when the dialog comes up. It fills in the
        // folder and accepts, as a user would.
        const DialogUser<DownloadSelectionDialog> user([&folder](DownloadSelectionDialog *dialog) {
            dialog->findChild<QLineEdit *>("folderLineEdit")->setText(folder.path());
            dialog->accept();
        });
        auto *download = protocolOf<DataDownload>(bench.device());
        download->activate();
        download->open();
        QTRY_COMPARE(boxes.texts, QStringList{silent + " No log was downloaded."});
    } else if (command == "GETCAL") {
        CalendarEditorDialog dialog(bench.device(), nullptr);
        dialog.show();
        // Only the shared part is compared; unreadCalendarIsNeverReplaced checks the full text.
        QTRY_VERIFY(problemOf(dialog).contains(silent));
    } else {
        ledgerline::Editor information(bench.device());
        QVERIFY(information.openDevice());
        QTRY_COMPARE(boxes.texts, QStringList{silent + " Its GPS position was not read."});
    }
    // No tool keeps a radar that does not answer.
    QVERIFY(bench.isFree());
    QObject other;
    QVERIFY(bench.channel()->claim("Other", &other));
    // Released before "other" is destroyed, so that the channel is not left with an owner that no
    // longer exists.
    bench.channel()->release();
}

void HostileTest::closedConfigurationKeepsNoClaim()
{
    Bench bench(Link::Usb);
    bench.bench().faults.ignored = {"SETTINGS"};
    // With the full deadline, a channel that comes free at once can only owe it to the closing,
    // not to a timeout.
    CommandClient::setReplyDeadline(CommandClient::defaultReplyDeadline);
    const auto restore = qScopeGuard([] { CommandClient::setReplyDeadline(testDeadline); });
    const Configuration configuration(bench.device());
    // Waits until the radar has the command, so the editor is closed in the middle of a request.
    QTRY_VERIFY(!bench.bench().commandsOf("SETTINGS").isEmpty());
    QVERIFY(!bench.isFree());

    // The editor is closed, long before the deadline: another tool gets the radar at once.
    configuration.protocol->deactivate();
    QObject other;
    QVERIFY(bench.channel()->claim("Other", &other));
    bench.channel()->release();
}

void HostileTest::wrongCommandWordEndsTheDownload_data()
{
    QTest::addColumn<Link>("link");
    QTest::addColumn<QString>("answer");
    for (const auto &[name, link] : {std::pair("USB", Link::Usb), {"Bluetooth", Link::Bluetooth}, {"TCP", Link::Tcp}}) {
        QTest::addRow("%s, another word", name) << link << "INFO";
        // An empty word stands for an answer that names no command at all.
        QTest::addRow("%s, no word", name) << link << "";
    }
}

void HostileTest::wrongCommandWordEndsTheDownload()
{
    QFETCH(Link, link);
    QFETCH(QString, answer);
    Bench bench(link);
    // The radar answers GETLOGS under the row's word instead of its own.
    bench.bench().faults.misnamed = {{"GETLOGS", answer}};
    const MessageBoxes boxes;
    QTemporaryDir folder;
    const DialogUser<DownloadSelectionDialog> user([&folder](DownloadSelectionDialog *dialog) {
        dialog->findChild<QLineEdit *>("folderLineEdit")->setText(folder.path());
        dialog->accept();
    });
    auto *download = protocolOf<DataDownload>(bench.device());
    download->activate();
    download->open();

    const QString name = bench.device()->name();
    // A wrong word is quoted to the user; with no word there is nothing to quote, so the message
    // differs.
    QTRY_COMPARE(boxes.texts,
                 QStringList{(answer.isEmpty() ? name + " sent something that is no answer to the request for its logs."
                                               : name + " answered \"INFO\" to the request for its logs.")
                             + " No log was downloaded."});
    QVERIFY(bench.isFree());
    // Not even an empty file may be left in the chosen folder.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void HostileTest::connectionListShowsTheOwner_data()
{
    addLinks();
}

namespace {

/// A holder that gives the channel up when asked, or never.
class Holder : public QObject
{
    Q_OBJECT

public:
    explicit Holder(bool yields)
        : m_yields(yields)
    {}

    // Invokable, so that it can be called by name on a plain QObject pointer, without knowing this
    // class.
    Q_INVOKABLE bool canReleaseCommsChannel() const { return m_yields; }

private:
    const bool m_yields;
};

} // namespace

void HostileTest::connectionListShowsTheOwner()
{
    QFETCH(Link, link);
    // Made before the rig, so that it sees the connections from the start.
    RecordingConnections connections;
    // For TCP the rig lends only its device; the channel is made separately below.
    RadarRig rig(link == Link::Usb ? RadarRig::Usb : RadarRig::Bluetooth);
    BenchRadar remote;
    BenchServer server(remote);
    server.listen(QHostAddress::LocalHost);
    TcpChannel tcp(rig.device(), nullptr);
    // Set after listen(), since the port is chosen by the system and known only then.
    tcp.setAddress({"127.0.0.1", server.serverPort()});
    ICommsChannel *channel = &tcp;
    if (link == Link::Tcp) {
        const QSignalSpy opened(&tcp, SIGNAL(opened()));
        tcp.open();
        QTRY_COMPARE(opened.size(), 1);
    } else {
        channel = rig.openChannel();
    }
    QTRY_COMPARE(connections.shown, "Idle 0/0/100");

    // Two holders that refuse to yield and one that agrees, to try a claim against each kind.
    Holder viewer(false);
    Holder polite(true);
    Holder downloader(false);
    QVERIFY(channel->claim("Streaming...", &viewer));
    // The viewer refuses, so the claim fails and the list goes on showing the stream.
    QVERIFY(!channel->claim("Downloading Data...", &downloader));
    QCOMPARE(connections.shown, "Streaming... 0/0/0");
    channel->release();
    QVERIFY(channel->claim("Reading...", &polite));
    // The same claimant succeeds against a holder that yields, without a release in between, and
    // the list shows the new owner at once.
    QVERIFY(channel->claim("Downloading Data...", &downloader));
    QCOMPARE(connections.shown, "Downloading Data... 0/0/0");
    channel->release();
    QCOMPARE(connections.shown, "Idle -1/0/100");
}

void HostileTest::refusedEditIsExplained_data()
{
    addLinks();
}

void HostileTest::refusedEditIsExplained()
{
    QFETCH(Link, link);
    Bench bench(link);
    bench.bench().faults.refused = {"SET"};
    const Configuration configuration(bench.device());
    // An edit needs the channel, so the first reading must have let go of it as well as filled the
    // tree.
    QTRY_VERIFY(configuration.isLoaded() && bench.isFree());

    // Emits the tree's own signal instead of working its widgets. The message must then name the
    // setting by its label, "Speed limit", not by the key "speedLimit".
    emit configuration.tree()->edited({"speedLimit", "55", 55});
    QTRY_VERIFY(!configuration.problem().isEmpty());
    QCOMPARE(configuration.problem(),
             bench.device()->name()
                 + " did not take the new value of \"Speed limit\", so the setting keeps its value.");
    QVERIFY(bench.isFree());
}

void HostileTest::unconfirmedEditIsNotSentAgain()
{
    Bench bench(Link::Usb);
    Configuration configuration(bench.device());
    QTRY_VERIFY(configuration.isLoaded() && bench.isFree());
    // Set only now, after the settings have been read; from here on SET gets no answer.
    bench.bench().faults.ignored = {"SET"};
    emit configuration.tree()->edited({"speedLimit", "55", 55});
    QTRY_COMPARE(bench.bench().commandsOf("SET").size(), 1);
    // The short deadline ends the wait for an answer, and the claim with it.
    QTRY_VERIFY(bench.isFree());

    // Opened again, Configuration reads the settings and sends nothing that the user has not asked for again.
    bench.bench().faults.ignored.clear();
    configuration.protocol->open();
    QTRY_VERIFY(configuration.isLoaded() && bench.isFree());
    // Still the one SET from before: reopening must not repeat it, since nobody can tell whether
    // the radar took it.
    QCOMPARE(bench.bench().commandsOf("SET").size(), 1);
    // One reading when the Configuration was made and one for the reopening.
    QCOMPARE(bench.bench().commandsOf("SETTINGS").size(), 2);
}

void HostileTest::lateConnectOfAnAbandonedAttemptIsIgnored()
{
    const QString address = "00:1F:1E:AA:00:01";
    FakeRfcommPort peer(address);
    QByteArray input;
    connect(&peer, &FakeRfcommPort::received, this, [&input](const QByteArray &bytes) { input += bytes; });
    VornBluetoothCommsChannel channel("Radar", address);
    QSignalSpy openings(&channel, &VornCommsChannel::opened);
    // Writes at every opening, so an opening reported twice would also show as a second INFO at
    // the peer.
    connect(&channel, &VornCommsChannel::opened, [&channel] { channel.write("INFO\r\n"); });

    // Read before open(), so that the loop below can tell this attempt's connect from earlier ones
    // in the process.
    const int reported = FakeRfcommPort::connectsReported();
    channel.open();
    // Without a turn of the event loop: the first attempt's connect is reported, and its news waits for this thread.
    for (QDeadlineTimer patience(20000); FakeRfcommPort::connectsReported() == reported && !patience.hasExpired();)
        QThread::msleep(1);
    // Tells a reported connect from patience that ran out; without one, the rest would test
    // nothing.
    QVERIFY(FakeRfcommPort::connectsReported() > reported);
    // Closed and opened again while the first connect's news still waits in the event queue. When
    // the event loop runs next, that news belongs to an attempt that is over and must not pass for
    // the second one's.
    channel.close();
    channel.open();

    // Nine bytes of value 3 come before the command. The whole input is compared, so a repeated or
    // missing opening would show.
    QTRY_COMPARE(input, QByteArray(9, '\x03') + "INFO\r\n");
    QCOMPARE(openings.size(), 1);
    QVERIFY(peer.isConnected());
    channel.close();
}

WORKBENCH_TEST_MAIN(HostileTest)
#include "hostiletest.moc"
