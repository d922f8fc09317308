/*
 * Drives the calendar editor dialog with mouse and keys against bench radars, and checks what
 * reaches the radar, what the user is told and who holds the channel afterwards. CalendarRadar
 * supplies a radar with three stored entries, User works a dialog, and OpenDialog joins the two
 * for tests that need no workbench. Modal dialogs block the test, so the helpers that answer them
 * have to be made before the step that opens them. Most tests first wait for the three rows, or
 * for a free channel, as the sign that reading has ended.
 */
#include "interfaces/host/ifiletypemanager.h"
#include "radartools.h"
#include "tests/radar/benchcalendar.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/fulldisk.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "vornkit/core/devices/vorndeviceselectiondialog.h"
#include "vornkit/transfer/calendar/calendareditordialog.h"
#include "vornkit/transfer/calendar/calendarmodel.h"
#include "vornkit/vornkit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimeEdit>

namespace {

/// A calendar text from lines whose fields are separated by blanks.
QByteArray calendar(const QByteArrayList &lines)
{
    QByteArray text;
    // Taken by value, because replace() changes the line in place.
    for (QByteArray line : lines)
        text += "#CALV1\t" + line.replace(' ', '\t') + "\r\n";
    return text;
}

// The fields are start date, end date, start time, end time, weekdays and schedule number; dates
// run day/month/year, and a star leaves a part open.
const QByteArray school = "1/9/2019 20/7/2020 07:30 09:00 MTWTF-- 1";
const QByteArray night = "*/*/* */*/* 22:00 * MTWTFSS 2";
// Day 40 and month 13 do not exist. The entry shows that the editor hands back unchanged what it
// cannot make sense of.
const QByteArray odd = "40/13/3 */5/* * * ------S 9";

/// Works the dialog with the mouse and the keyboard.
struct User {
    QAbstractButton *button(const QString &name) const { return dialog->findChild<QAbstractButton *>(name); }
    QTableView *table() const { return dialog->findChild<QTableView *>("tableView"); }
    int rows() const { return table()->model()->rowCount(); }
    // The widget that sits in a cell, or null. Weekdays and schedules are expected to have one,
    // while date and time cells are expected to have none once their picker has closed.
    QWidget *editor(int row, int column) const { return table()->indexWidget(table()->model()->index(row, column)); }
    bool canUpload() const { return button("okButton")->isEnabled(); }

    // Clicks near the left edge, because a wide check box takes clicks just on its indicator and
    // label.
    static void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, {8, widget->height() / 2}); }
    void click(const QString &name) const { click(button(name)); }

    // Does not scroll, so the cell must already be in view. The point returned is in viewport
    // coordinates.
    QPoint clickCell(int row, int column) const
    {
        const QPoint centre = table()->visualRect(table()->model()->index(row, column)).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, centre);
        return centre;
    }

    QWidget *openPicker(int row, int column) const
    {
        // The argument is evaluated first, so a plain click on the cell comes before the double
        // click at the same point. Without a popup the result is null, which callers have to
        // check.
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, clickCell(row, column));
        return QApplication::activePopupWidget();
    }

    /// Goes down the open list by that many entries.
    static void chooseBelow(QComboBox *box, int steps)
    {
        // The steps count from the entry that is current when the list opens, not from the top.
        click(box);
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
    }

    void chooseFile(const QString &buttonName, const QString &path) const
    {
        // Says Yes if the dialog asks about replacing an existing file. Both helpers end with this
        // method, so the click must not return before the file dialog has closed.
        MessageBoxes overwrite(QMessageBox::Yes);
        const DialogUser<QFileDialog> chooser([&path](QFileDialog *files) { chooseFiles(files, {path}); });
        click(buttonName);
    }

    QStringList schedules(int row) const
    {
        const auto *box = qobject_cast<QComboBox *>(editor(row, CalendarModel::Schedule));
        QStringList names;
        for (int index = 0; index < box->count(); ++index)
            names.append(box->itemText(index));
        return names;
    }

    QStringList enabledRowButtons() const
    {
        // The order here is the order of the texts in the result, which tests compare as a whole
        // list.
        QStringList texts;
        for (const char *name : {"deleteButton", "moveUpButton", "moveDownButton", "exportButton"}) {
            if (button(name)->isEnabled())
                texts.append(button(name)->text());
        }
        return texts;
    }

    QDialog *dialog;
};

struct CalendarRadar {
    CalendarRadar() { stored.file = calendar({school, night, odd}); }

    // No owner at all holds the channel. The editor claims it while it reads or uploads, so tests
    // wait for this to learn that a transfer is over.
    bool isFree() const { return rig.device()->commsChannel()->isClaimedBy(nullptr); }

    RadarRig rig;
    // Refers into the rig, so it has to be declared after it.
    BenchCalendar &stored = rig.radar.module<BenchCalendar>();
};

/// A shown dialog on a bench radar, which has yet to answer.
struct OpenDialog : CalendarRadar, User {
    // The bases come first, so the rig exists when the window asks for its device, and the window
    // is destroyed before the rig.
    explicit OpenDialog(const QString &fileName = {})
        : User{&window}
        , window(rig.device(), nullptr, fileName)
    {
        window.show();
    }

    CalendarEditorDialog window;
};

} // namespace

class CalendarEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void editsGoFromTheRadarAndBack();
    void readsTheRadarsReply_data();
    void readsTheRadarsReply();
    void passesOverWhatOtherToolsLeftUnread();
    void lookingAtCellsOffersNoUpload();
    void rowsAreAddedMovedAndDeleted();
    void refusedUploadIsReported();
    void noUploadBeforeTheCalendarIsRead();
    void lostUploadIsReported();
    void unconfirmedUploadIsReportedOnClosing();
    void unreachableRadarIsReported_data();
    void unreachableRadarIsReported();
    void leavesAnotherToolsChannelAlone();
    void givesTheChannelUpHoweverItEnds_data();
    void givesTheChannelUpHoweverItEnds();
    void exportsAndImports();
    void newRowShowsTheScheduleThatItHas();
    void failedExportKeepsTheFile();
    void unreadableFileIsReported();
    void openedFileIsOfferedToTheChosenRadars();

private:
    // Shared by the tests of a run, so each uses file names of its own. Nothing may write
    // missing.MorvaneCalendar, which one test needs to be absent.
    QTemporaryDir m_folder;
};

// Takes the whole way through the workbench: opens the tool, edits two entries with pickers,
// buttons and lists, uploads, and compares the radar's file with the edits.
void CalendarEditorTest::editsGoFromTheRadarAndBack()
{
    TestWorkbench workbench;
    workbench.start<Vornkit>();
    CalendarRadar radar;
    radar.rig.radar.faults.fragmentSize = 5;
    // The row added last is not uploaded.
    const MessageBoxes discard(QMessageBox::Discard);

    // Made before the tool is opened, since open() returns after the dialog has closed and the
    // steps run inside that call.
    const DialogUser<CalendarEditorDialog> engineer([&radar](QDialog *dialog) {
        // A failed check returns from this lambda at once. The guard still closes the dialog then,
        // without which open() would not come back.
        const auto closer = qScopeGuard([dialog] { User{dialog}.click("cancelButton"); });
        const User user{dialog};
        QTRY_COMPARE(user.rows(), 3);

        QWidget *picker = user.openPicker(1, CalendarModel::StartDate);
        QVERIFY(picker);
        User::click(picker->findChild<QCheckBox *>());
        User::click(picker->findChildren<QPushButton *>().at(23));
        User::chooseBelow(picker->findChild<QComboBox *>(), 12);
        // Escape closes the picker without taking the choice back: the date is expected in the
        // upload.
        QTest::keyClick(picker, Qt::Key_Escape);
        QVERIFY(!user.editor(1, CalendarModel::StartDate));

        picker = user.openPicker(1, CalendarModel::EndTime);
        QVERIFY(picker);
        User::click(picker->findChild<QCheckBox *>());
        // Focus by Tab selects the hours of a QTimeEdit, so the digits 1145 fill the hours and run
        // on into the minutes.
        picker->findChild<QTimeEdit *>()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(picker->findChild<QTimeEdit *>(), "1145");
        // A point outside the popup closes it, and the time is kept as well.
        QTest::mouseClick(picker, Qt::LeftButton, {}, {-20, -20});
        QVERIFY(!user.editor(1, CalendarModel::EndTime));

        // Turns school's MTWTF-- into MTWT---, and the next line takes night from schedule 2 to
        // schedule 1.
        User::click(user.editor(0, CalendarModel::Weekdays)->findChild<QPushButton *>("fridayButton"));
        User::chooseBelow(qobject_cast<QComboBox *>(user.editor(1, CalendarModel::Schedule)), 1);

        const QStringList names = user.schedules(0);
        user.click("okButton");
        // Off during the upload, and still off after it, because nothing is left to send.
        QVERIFY(!user.canUpload());
        QTRY_VERIFY(radar.isFree());
        QVERIFY(!user.canUpload());
        user.click("addNewButton");
        // The new row is the fourth, index 3, and must offer the same schedules as the rows that
        // were read.
        QCOMPARE(user.schedules(3), names);
    });
    QObject toolOwner;
    createTool(radar.rig.device(), "Calendar Editor", &toolOwner)->open();

    // Exactly one read and one upload: the row added after the upload leaves no trace.
    QCOMPARE(radar.rig.radar.commands, (QStringList{"GETCAL", "SETCAL"}));
    QCOMPARE(radar.stored.file,
             calendar({"1/9/2019 20/7/2020 07:30 09:00 MTWT--- 1", "24/12/* */*/* 22:00 11:45 MTWTFSS 1", odd}));
}

// Each row gives the lines of a reply, status first, then the expected number of entries and the
// schedules offered in the first row and in one added later.
void CalendarEditorTest::readsTheRadarsReply_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("firstRowNames");
    QTest::addColumn<QStringList>("newRowNames");
    const QString ok = "200 GETCAL OK";
    const QString file = "#CALFILE\t" + calendar({school, "bad * * * MTWTFSS 4"}).toBase64();
    const QStringList alone{"Default"};
    const QStringList named{"Default", "School", "Unknown ID (4)"};
    // Schedules 1 and 4 occur in the file, so they are offered even when no name came for them, in
    // each row and not just in the one that uses them.
    const QStringList unnamed{"Default", "Unknown ID (1)", "Unknown ID (4)"};

    // The bad entry is kept as a row of its own.
    QTest::newRow("names first") << QStringList{ok, "#CALNAMEV1\t1\tSchool", file} << 2 << named << named;
    // Names that follow the file reach the row added later, but not the lists of rows already
    // shown.
    QTest::newRow("names last") << QStringList{ok, file, "#CALNAMEV1\t1\tZone"} << 2 << unnamed
                                << unnamed + QStringList{"Zone"};
    // A name line with too few or too many fields, or an empty line, is passed over and does not
    // spoil the file after it.
    QTest::newRow("bad names") << QStringList{ok, "#CALNAMEV1\t1", "#CALNAMEV1\t1\tA\tB", "", file} << 2 << unnamed
                               << unnamed;
    // The trailing tab adds a field, which makes the line unusable; the status was good, so no
    // message is expected.
    QTest::newRow("bad file line") << QStringList{ok, file + '\t'} << 0 << alone << alone;
    QTest::newRow("unknown command") << QStringList{"600 GETCAL Command Unknown"} << 0 << alone << alone;
    QTest::newRow("another command's") << QStringList{"200 INFO OK", file} << 0 << alone << alone;
    // Without a status line even "Default" is missing from the lists.
    QTest::newRow("no status") << QStringList{"what", file} << 0 << QStringList() << QStringList();
}

void CalendarEditorTest::readsTheRadarsReply()
{
    QFETCH(QStringList, lines);
    const MessageBoxes boxes;
    OpenDialog user;
    // Replaces the bench calendar's own answer, before the radar has dealt with the dialog's
    // request.
    user.rig.radar.on("GETCAL", [&](const auto &) { user.rig.radar.reply(lines.first(), lines.mid(1)); });
    QTRY_VERIFY(user.isFree());

    if (lines.first() != "200 GETCAL OK")
        QTRY_COMPARE(boxes.texts, QStringList{"The radar did not send its calendar."});
    QTEST(user.rows(), "rows");
    QVERIFY(!user.canUpload());
    user.click("addNewButton");
    // With no entries read, the row just added is both the first and the last, which is why those
    // cases expect the same list twice.
    QTEST(user.schedules(0), "firstRowNames");
    QTEST(user.schedules(user.rows() - 1), "newRowNames");
}

void CalendarEditorTest::passesOverWhatOtherToolsLeftUnread()
{
    CalendarRadar radar;
    QSignalSpy arrivals(radar.rig.openChannel()->object(), SIGNAL(onDataAvailable()));
    radar.rig.radar.send("#S 0.5 0\r\n");
    // The stray line must lie unread in the channel before the editor opens, or it would not count
    // as a leftover.
    QVERIFY(arrivals.wait());

    CalendarEditorDialog dialog(radar.rig.device(), nullptr);
    dialog.show();
    const User user{&dialog};
    QTRY_COMPARE(user.rows(), 3);
    QTRY_VERIFY(radar.isFree());

    // A closed editor's upload was confirmed late: the next upload waits for its own answer.
    const MessageBoxes boxes;
    // The radar will refuse, while an old "200 SETCAL OK" already waits in the channel. Taking
    // that for the answer would show no message, so the message proves that the editor waited for
    // its own.
    radar.stored.refusesUploads = true;
    radar.rig.radar.reply("200 SETCAL OK");
    QVERIFY(arrivals.wait());
    user.clickCell(0, 0);
    user.click("deleteButton");
    user.click("okButton");
    QTRY_COMPARE(boxes.texts, QStringList{"The radar did not accept the calendar."});
    QVERIFY(radar.isFree());
    // After a refusal the user can try again.
    QVERIFY(user.canUpload());
    QCOMPARE(radar.stored.file, calendar({school, night, odd}));
}

// Opens and leaves the date and time pickers of the three entries, by key and by mouse. That
// includes the impossible date 40/13/3, which a picker must not correct just by being opened.
void CalendarEditorTest::lookingAtCellsOffersNoUpload()
{
    OpenDialog user;
    QTRY_COMPARE(user.rows(), 3);
    user.clickCell(0, 0);
    QTest::keyClick(user.table(), Qt::Key_F2);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);

    for (int row = 0; row < user.rows(); ++row) {
        for (int column = CalendarModel::StartDate; column <= CalendarModel::EndTime; ++column) {
            QWidget *picker = user.openPicker(row, column);
            QVERIFY(picker);
            QTest::keyClick(picker, Qt::Key_Escape);
        }
    }
    QVERIFY(!user.canUpload());
}

void CalendarEditorTest::rowsAreAddedMovedAndDeleted()
{
    OpenDialog user;
    QTRY_COMPARE(user.rows(), 3);
    // Uploads what the table holds and compares the radar's file. A failed check in here ends the
    // lambda, not the test.
    const auto uploads = [&user](const QByteArrayList &lines) {
        QVERIFY(user.canUpload());
        user.click("okButton");
        QTRY_VERIFY(user.isFree());
        QCOMPARE(user.stored.file, calendar(lines));
    };

    // Focus alone chooses no row, so the buttons that act on a row stay off.
    user.table()->setFocus(Qt::PopupFocusReason);
    QCOMPARE(user.enabledRowButtons(), QStringList{"Export..."});
    user.clickCell(1, 0);
    QCOMPARE(user.enabledRowButtons(), (QStringList{"Delete", "Move Up", "Move Down", "Export..."}));
    user.click("moveUpButton");
    // The selection follows the moved entry, now at the top, so it cannot go further up.
    QCOMPARE(user.enabledRowButtons(), (QStringList{"Delete", "Move Down", "Export..."}));
    QVERIFY(user.editor(0, CalendarModel::Weekdays) && user.editor(0, CalendarModel::Schedule));
    uploads({night, school, odd});

    // From the top, two steps take night past school and odd to the end.
    user.click("moveDownButton");
    user.click("moveDownButton");
    QCOMPARE(user.enabledRowButtons(), (QStringList{"Delete", "Move Up", "Export..."}));
    uploads({school, odd, night});

    // After night is gone the selection passes to odd, so the second click deletes that and school
    // remains.
    user.click("deleteButton");
    user.click("deleteButton");
    QCOMPARE(user.enabledRowButtons(), (QStringList{"Delete", "Export..."}));
    uploads({school});

    user.click("deleteButton");
    QCOMPARE(user.enabledRowButtons(), QStringList());
    // An empty calendar is a valid upload, though there is nothing to export.
    uploads({});

    user.click("addNewButton");
    // The click adds the entry for the whole week; the button's own actions add those for workdays
    // and for the weekend.
    for (QAction *preset : user.button("addNewButton")->actions())
        preset->trigger();
    uploads({"*/*/* */*/* 07:00 09:00 MTWTFSS 0", "*/*/* */*/* 07:00 09:00 MTWTF-- 0",
             "*/*/* */*/* 07:00 09:00 -----SS 0"});
}

void CalendarEditorTest::refusedUploadIsReported()
{
    const MessageBoxes boxes;
    OpenDialog user;
    user.stored.refusesUploads = true;
    QTRY_COMPARE(user.rows(), 3);
    user.click("addNewButton");
    user.click("okButton");

    QTRY_COMPARE(boxes.texts, QStringList{"The radar did not accept the calendar."});
    // The rows stay in the table and can be sent again.
    QVERIFY(user.canUpload());
    QVERIFY(user.isFree());
    QCOMPARE(user.rows(), 4);
}

void CalendarEditorTest::noUploadBeforeTheCalendarIsRead()
{
    const MessageBoxes boxes;
    OpenDialog user;
    // Holds the answer back, so the command has arrived but the table is still without the radar's
    // entries.
    user.rig.radar.setOutputHeld(true);
    QTRY_COMPARE(user.rig.radar.commands, QStringList{"GETCAL"});
    user.click("addNewButton");
    // An upload now would replace the radar's entries, which the table does not hold yet.
    QVERIFY(!user.canUpload());
    user.click("okButton");

    user.rig.radar.setOutputHeld(false);
    // The three entries that arrive join the row added meanwhile, and from here an upload loses
    // nothing.
    QTRY_COMPARE(user.rows(), 4);
    QVERIFY(user.canUpload());
    QCOMPARE(user.rig.radar.commands, QStringList{"GETCAL"});
    QVERIFY(boxes.texts.isEmpty());
}

void CalendarEditorTest::lostUploadIsReported()
{
    const MessageBoxes boxes;
    OpenDialog user;
    QTRY_COMPARE(user.rows(), 3);
    user.click("addNewButton");
    user.click("okButton");
    // Follows the click directly, so that the link is gone before the editor has seen a
    // confirmation.
    user.rig.unplug();

    QTRY_COMPARE(boxes.texts, QStringList{"The connection was lost before the radar had confirmed the calendar."});
}

void CalendarEditorTest::unconfirmedUploadIsReportedOnClosing()
{
    const MessageBoxes boxes(QMessageBox::Discard);
    OpenDialog user;
    user.rig.radar.faults.ignored = {"SETCAL"};
    QTRY_COMPARE(user.rows(), 3);
    user.click("addNewButton");
    user.click("okButton");
    user.click("cancelButton");

    // The order counts: first the question about the changes, then the report that the upload was
    // still open.
    QTRY_COMPARE(boxes.texts, (QStringList{"The changes have not been uploaded to the radar. Discard them?",
                                           "The editor was closed before the radar had confirmed the calendar."}));
}

void CalendarEditorTest::unreachableRadarIsReported_data()
{
    QTest::addColumn<RadarRig::Link>("link");
    QTest::newRow("USB") << RadarRig::Usb;
    QTest::newRow("Bluetooth") << RadarRig::Bluetooth;
}

void CalendarEditorTest::unreachableRadarIsReported()
{
    QFETCH(RadarRig::Link, link);
    const MessageBoxes boxes;
    RadarRig rig(link);
    rig.unplug();
    // Rejects an editor that opens in spite of the dead link, so that run() can return.
    const DialogUser<CalendarEditorDialog> user(&QDialog::reject);
    CalendarEditorDialog::run(rig.device());

    QTRY_COMPARE(boxes.texts, QStringList{"The connection to the radar could not be opened."});
}

void CalendarEditorTest::leavesAnotherToolsChannelAlone()
{
    const MessageBoxes boxes(QMessageBox::Discard);
    CalendarRadar radar;
    ICommsChannel *channel = radar.rig.openChannel();
    // The test itself plays the other tool and owns the claim before the editor exists.
    channel->claim("Busy", this);
    CalendarEditorDialog dialog(radar.rig.device(), nullptr);
    const User user{&dialog};
    dialog.show();
    const QString reason = "Another tool, such as the Signal Viewer, is using the radar.";
    // value(0) is empty while no box has opened, so the comparison can be retried.
    QTRY_COMPARE(boxes.texts.value(0), "The radar's calendar was not read. " + reason);
    user.click("addNewButton");
    // Over a calendar that was never read, an upload would replace entries that the table does not show.
    QVERIFY(!user.canUpload());
    QVERIFY(dialog.findChild<QLabel *>("problemLabel")->text().startsWith("The radar's calendar could not be read"));
    dialog.done(QDialog::Rejected);
    QVERIFY(channel->isClaimedBy(this));

    // The claim still works for its owner, and LAST as the sole command shows that the editor sent
    // nothing.
    channel->write("LAST\r\n");
    QTRY_COMPARE(radar.rig.radar.commands, QStringList{"LAST"});
}

void CalendarEditorTest::givesTheChannelUpHoweverItEnds_data()
{
    QTest::addColumn<QString>("ending");
    // These names must match the keys of the map in the test; another name would yield an empty
    // function, and calling that throws.
    for (const char *ending : {"button", "escape", "window", "unplugged"})
        QTest::newRow(ending) << ending;
}

void CalendarEditorTest::givesTheChannelUpHoweverItEnds()
{
    QFETCH(QString, ending);
    OpenDialog user;
    // Keeps the reading under way, so each ending meets an editor that holds the channel. The
    // refused claim confirms it.
    user.rig.radar.setOutputHeld(true);
    QVERIFY(!user.rig.openChannel()->claim("Intruding", this));

    const QMap<QString, std::function<void()>> endings{
        {"button", [&] { user.click("cancelButton"); }},
        {"escape", [&] { QTest::keyClick(user.dialog, Qt::Key_Escape); }},
        {"window", [&] { user.dialog->close(); }},
        {"unplugged", [&] { user.rig.unplug(); }},
    };
    endings[ending]();
    // In the unplugged case nobody closes the dialog: it has to go by itself.
    QTRY_VERIFY(!user.dialog->isVisible());
    QVERIFY(user.isFree());
}

void CalendarEditorTest::exportsAndImports()
{
    OpenDialog user;
    QTRY_COMPARE(user.rows(), 3);
    // The name is typed without a suffix, and the editor is expected to add .MorvaneCalendar.
    user.chooseFile("exportButton", m_folder.filePath("exported"));
    QCOMPARE(readFile(m_folder.filePath("exported.MorvaneCalendar")), user.stored.file);
    QVERIFY(!user.canUpload());

    const QString path = m_folder.filePath("imported.MorvaneCalendar");
    QVERIFY(writeFile(path, calendar({night})));
    // Importing replaces the rows: the upload holds night alone, not the three entries from the
    // radar as well.
    user.chooseFile("importButton", path);
    user.click("okButton");
    QTRY_COMPARE(user.stored.file, calendar({night}));
}

// The file uses schedule 2 and the new row has 0. The box needs an entry for 0, or it would show a
// schedule that the row does not have.
void CalendarEditorTest::newRowShowsTheScheduleThatItHas()
{
    const QString path = m_folder.filePath("night.MorvaneCalendar");
    QVERIFY(writeFile(path, calendar({night})));
    const OpenDialog user(path);
    user.click("addNewButton");

    QCOMPARE(qobject_cast<QComboBox *>(user.editor(1, CalendarModel::Schedule))->currentText(), "Unknown ID (0)");
}

void CalendarEditorTest::failedExportKeepsTheFile()
{
    const QString path = m_folder.filePath("kept.MorvaneCalendar");
    QVERIFY(writeFile(path, "earlier"));
    OpenDialog user;
    QTRY_COMPARE(user.rows(), 3);
    // A new entry takes about 42 bytes as text, so a hundred make some 4200, well over the limit
    // of 2000 below.
    for (int row = 0; row < 100; ++row)
        user.window.insertNewEntry(0);

    {
        // The limit holds for the whole process, so it covers the export and nothing more.
        const FullDisk disk(2000);
        user.chooseFile("exportButton", path);
    }

    // A box that opened during chooseFile() would have been answered there. The error is expected
    // later, once the event loop runs.
    const MessageBoxes boxes;
    QTRY_COMPARE(boxes.titles, QStringList{"Calendar Error"});
    QCOMPARE(readFile(path), "earlier");
}

void CalendarEditorTest::unreadableFileIsReported()
{
    const MessageBoxes boxes;
    const OpenDialog user(m_folder.filePath("missing.MorvaneCalendar"));

    QTRY_COMPARE(boxes.titles, QStringList{"Calendar Error"});
    QVERIFY(boxes.texts.first().contains("missing.MorvaneCalendar could not be read"));
    QVERIFY(!user.canUpload());
    QVERIFY(user.isFree());
}

void CalendarEditorTest::openedFileIsOfferedToTheChosenRadars()
{
    const QString path = m_folder.filePath("opened.MorvaneCalendar");
    const QByteArray text = calendar({"*/*/* */*/* * * M------ 0"});
    QVERIFY(writeFile(path, text));
    TestWorkbench workbench;
    workbench.start<Vornkit>();
    auto *fileTypes = PX::getObject<IFileTypeManager>();

    const MessageBoxes boxes;
    // No radar is connected yet, so the file leads to a message and no editor.
    fileTypes->openFile(path);
    QCOMPARE(boxes.texts, QStringList{"No connected Vorn devices found, unable to prepare calendar."});

    CalendarRadar first;
    CalendarRadar second;
    CalendarRadar third;
    const DialogUser<VornDeviceSelectionDialog> chooser([&second](QDialog *dialog) {
        // Sets both states outright, whatever was ticked before: first and third are chosen,
        // second is left out.
        for (QListWidgetItem *entry : dialog->findChild<QListWidget *>()->findItems("", Qt::MatchContains))
            entry->setCheckState(entry->text().contains(second.rig.device()->deviceId()) ? Qt::Unchecked : Qt::Checked);
        dialog->accept();
    });
    const DialogUser<CalendarEditorDialog> engineer([&](QDialog *dialog) {
        const auto closer = qScopeGuard([dialog] { dialog->close(); });
        QCOMPARE(User{dialog}.schedules(0), QStringList{"Unknown ID (0)"});
        // A file that was opened counts as not yet uploaded, so no edit is needed before this
        // click.
        User{dialog}.click("okButton");
        // One editor serves both chosen radars, and must stay open until the two uploads have
        // ended.
        QTRY_VERIFY(first.isFree() && third.isFree());
    });
    QVERIFY(fileTypes->openFile(path));

    // SETCAL without GETCAL: the radar's own calendar is not read when the entries come from a
    // file.
    QCOMPARE(first.rig.radar.commands, QStringList{"SETCAL"});
    QCOMPARE(first.stored.file, text);
    QCOMPARE(second.rig.radar.commands, QStringList());
    QCOMPARE(third.stored.file, text);
    // Still just the message from the first attempt.
    QCOMPARE(boxes.texts.size(), 1);
}

WORKBENCH_TEST_MAIN(CalendarEditorTest)
#include "calendareditortest.moc"
