/*
 * Plays one long visit to the program, from the first start to quitting, against bench-radar in a
 * process of its own, and then checks what the radar and the disk have kept. Qt runs the slots in
 * the order of their declaration, and they build on one another: they share the workbench, the
 * radar and the data folder, and the zone and the position are noted for the last two stops. When
 * a stop fails, init() skips those after it. Warnings and message boxes are gathered on the way,
 * and cleanup() demands that none is left over.
 */
#include "album.h"
#include "atelion/pluginloader.h"
#include "interfaces/componentid.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/ieditor.h"
#include "interfaces/imapview.h"
#include "radarprocess.h"
#include "tests/support/dialogs.h"
#include "tests/support/input.h"
#include "tests/support/randombytes.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "tests/support/trees.h"
#include "warningwatch.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTreeWidget>

#include <optional>

/// Waits for the condition. Leaves the function when it does not come true, or when a helper has failed the test.
#define AWAIT(condition)                                                                                               \
    do {                                                                                                               \
        QVERIFY2(QTest::qWaitFor([&] { return QTest::currentTestFailed() || (condition); }, patience), #condition);    \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

namespace {

// In milliseconds. A wait ends as soon as its condition holds, so the long limit costs time only
// when something fails.
constexpr int patience = 60000;
// The device tree goes on showing this name after setClockAndName() has changed the Bluetooth
// name.
const QString radarName = "Bench Radar";
const QString transferred = "File transfer completed succesfully!";

/// The first visible widget of that class and name below the parent. Waits for it; the tour cannot go on without.
template <typename Widget = QWidget>
Widget *find(const QWidget *parent, const QString &name = {})
{
    Widget *found = nullptr;
    const auto isShown = [&] {
        // Without a name, any widget of the class will do, since findChildren() takes a null
        // string as no restriction. Hidden ones are passed over, as a page that is not on show may
        // have fields of the same name.
        const QList<Widget *> widgets = parent->findChildren<Widget *>(name);
        const auto visible = std::ranges::find_if(widgets, &QWidget::isVisible);
        found = visible == widgets.end() ? nullptr : *visible;
        return found != nullptr;
    };
    if (!QTest::qWaitFor(isShown, patience))
        qFatal("No %s \"%s\" is shown", Widget::staticMetaObject.className(), qPrintable(name));
    return found;
}

QString textOf(const QWidget *form, const QString &field)
{
    return find<QLineEdit>(form, field)->text();
}

QWidget *mapIn(const QWidget *form)
{
    // IMapView is an interface, so the search goes over all widgets and asks each for it. Unlike
    // find(), this neither waits nor minds whether the map is visible.
    const QWidgetList widgets = form->findChildren<QWidget *>();
    const auto map = std::ranges::find_if(widgets, [](QWidget *widget) { return qobject_cast<IMapView *>(widget); });
    return map == widgets.end() ? nullptr : *map;
}

/// Does the work in the modal dialog of that class which the opening brings up. A failure closes the dialog.
void inDialog(const char *className, const std::function<void()> &opening, const std::function<void(QDialog *)> &work)
{
    // The user has to be in place before the opening, which may not return until the dialog
    // closes. The work then runs from within that call.
    bool done = false;
    const DialogUser<QDialog> user([&](const QPointer<QDialog> &dialog) {
        // Other dialogs are left alone, so one may come up before the right one.
        if (!dialog->inherits(className))
            return;
        work(dialog);
        // The work may have closed and deleted the dialog, hence the check of the pointer.
        // Rejecting it after a failure lets a blocked opening return.
        if (dialog && QTest::currentTestFailed())
            dialog->reject();
        done = true;
    });
    opening();
    // Needed for a dialog that does not block its opening and comes up later.
    AWAIT(done);
}

QMap<QString, QByteArray> filesIn(const QDir &folder)
{
    QMap<QString, QByteArray> files;
    // With the hidden files, so that a stray one shows up when two folders are compared.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, readFile(folder.filePath(name)));
    return files;
}

} // namespace

/// What a user does on a first day, in the real host with the built plug-ins and a bench-radar process. The stops
/// follow each other in one workbench, over one link to the radar.
class TourTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    /// No stop may draw a warning from Qt, or a message that it has not expected.
    void cleanup();
    void cleanupTestCase() { m_warnings.reset(); }

    void start();
    void configure();
    void setClockAndName();
    void updateFirmware();
    void downloadLogs();
    void watchTheSignal();
    void editTheCalendar();
    void placeTheRadarOnTheMap();
    void findAnAddress();
    void lookThroughTheSettings();
    void runTheExample();
    void provisionTheExample();
    void quit();
    void theRadarHasKeptTheChanges();
    void theDiskHasKeptTheChanges();

private:
    QMainWindow *window() const { return m_workbench->window(); }
    // Needs an open page, since the current editor is used without a check.
    QWidget *page() const { return PX::getObject<IEditorManager>()->currentEditor()->widget(); }
    QTreeWidget *devices() const { return qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Fleetdesk")); }
    bool radarIsIdle() const;
    QString serialOutput() const;
    void takePicture(const QString &name) { m_album.add(window(), name); }

    void openTool(const QString &tool, const QString &device = radarName) const;
    void closePage() const;
    void changeSetting(const QString &label, const QString &value) const;
    void inSettings(const std::function<void(QDialog *)> &work) const;
    /// Waits for the next message box, which has been answered by then.
    void expectMessage(const QString &beginning);

    /// The demo names a folder for the pictures; otherwise they last as long as the test.
    QTemporaryDir m_pictures;
    // Members are set up in the order of their declaration, so m_pictures has to stand above this
    // one.
    Album m_album{qEnvironmentVariable("TOUR_PICTURES", m_pictures.path())};
    // The name has spaces in it, so the tour also shows that paths with spaces work, down to the
    // script's arguments.
    QTemporaryDir m_data{QDir::tempPath() + "/the tour XXXXXX"};
    RadarProcess m_radar;
    std::optional<WarningWatch> m_warnings;
    // Answers each box with Yes and keeps its text until expectMessage() takes it out.
    MessageBoxes m_boxes{QMessageBox::Yes};
    // Optional, so that quit() can destroy it while the radar and the data folder live on for the
    // stops after it.
    std::optional<TestWorkbench> m_workbench;
    QString m_zone;
    /// The latitude and longitude that the form showed.
    QStringList m_position;
    // Set for good by the first stop that fails.
    bool m_stranded = false;
};

void TourTest::initTestCase()
{
    // Comes first, so that the watch also covers the start of the workbench.
    m_warnings.emplace();
    QVERIFY(m_radar.start());
    // The script needs the radar's port, so the radar is already running. It also has to come
    // before PATH is changed below, because it finds its commands there.
    QCOMPARE(QProcess::execute(sourcePath("scripts/demo-data.sh"),
                               {buildPath("share/atelion"), m_data.path(), QString::number(m_radar.port())}),
             0);
    // The example runs as it was shipped, whatever compiler this machine has.
    qputenv("PATH", QFile::encodeName(m_data.path()));
    // Without a desktop to name a font, Qt takes a larger one than any of them does.
    QApplication::setFont(QFont("DejaVu Sans", 10));

    m_workbench.emplace(m_data.path());
    (*m_workbench)->loadPlugins(pluginFiles(buildPath("plugins")));
    m_workbench->start<>();
    (*m_workbench)->openFiles({m_data.filePath("speed-sign/speed-sign.VornProject")});
    // The pictures are taken of this window, so it has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window(), patience));
}

void TourTest::init()
{
    if (m_stranded)
        QSKIP("An earlier stop has failed");
}

void TourTest::cleanup()
{
    // After quit() there is no window left to picture.
    if (QTest::currentTestFailed() && m_workbench)
        takePicture("failure");
    // Noted before the comparisons, which leave the function when they fail. A stray warning or
    // message therefore fails its own stop, but does not keep the next ones from running.
    m_stranded |= QTest::currentTestFailed();
    QCOMPARE(m_warnings->take().join('\n'), QString());
    // The exchange empties the list, so the next stop does not answer for these messages.
    QCOMPARE(std::exchange(m_boxes.texts, {}).join('\n'), QString());
}

void TourTest::start()
{
    QCOMPARE(PX::getObjects<PX::Component>().size(), 4);
    // The radar may take a while to appear in the tree, so nothing may be read from its row before
    // this.
    AWAIT(findItem(devices(), radarName));
    clickItem(findItem(devices(), radarName));
    QCOMPARE(childTexts(findItem(devices(), radarName)),
             QStringList({"Configuration", "Properties", "Device Information", "Data Download", "Calendar Editor",
                          "Signal Viewer"}));
    QVERIFY(findItem(find<QTreeWidget>(m_workbench->toolWindow("Projects")), "speed-sign.p"));
    takePicture("start");
}

void TourTest::configure()
{
    openTool("Configuration");
    changeSetting("Speed limit", "30");
    // The new limit has gone out to the radar once the connection is idle again.
    // theRadarHasKeptTheChanges() asks the radar for this 30.
    AWAIT(radarIsIdle());
    takePicture("configuration");
    closePage();
}

void TourTest::setClockAndName()
{
    openTool("Properties");
    // The page is disabled while it is busy with the radar. Each of these waits lets one exchange
    // finish before the next input, which a disabled page would ignore.
    AWAIT(page()->isEnabled());
    QCOMPARE(textOf(page(), "selectedAppLineEdit"), "speedsign.amx");
    takePicture("properties");

    pressButton(page(), "Set To Current Date & Time");
    AWAIT(page()->isEnabled());
    auto *zones = find<QComboBox>(page(), "timeZone");
    QTest::keyClick(zones, Qt::Key_Down);
    m_zone = zones->currentText();
    // Had the key not changed the zone, finding it on the radar later would prove nothing.
    QVERIFY(m_zone != "Europe/London");
    AWAIT(page()->isEnabled());
    typeInto(find(page(), "bluetoothNameLineEdit"), "High Street sign");
    pressButton(page(), "Update");
    AWAIT(page()->isEnabled());
    closePage();
}

void TourTest::updateFirmware()
{
    // With random bytes, a block that is lost, repeated or out of place shows up in the comparison
    // below.
    const QByteArray image = randomBytes(100'000);
    QVERIFY(writeFile(m_data.filePath("tiro-2.0.ebn"), image));
    openTool("Properties");
    AWAIT(page()->isEnabled());

    inDialog(
        "QFileDialog", [this] { pressButton(page(), "Update Firmware..."); },
        [this](QDialog *dialog) {
            // inDialog() has checked the class already, so the plain cast will do.
            auto *chooser = static_cast<QFileDialog *>(dialog);
            chooser->setDirectory(m_data.path());
            // The file dialog fills its list in the background. A valid index near the top left
            // corner means that the first row is there.
            AWAIT(find<QAbstractItemView>(chooser, "treeView")->indexAt({5, 5}).isValid());
            takePicture("firmware");
            chooseFiles(chooser, {"tiro-2.0.ebn"});
        });
    // The boot loader has compared the checksum by then.
    expectMessage("Firmware has been uploaded to the radar");
    QCOMPARE(readFile(m_radar.receivedFiles().filePath("tiro-2.0.ebn")), image);
    closePage();
}

void TourTest::downloadLogs()
{
    const QDir folder(m_data.filePath("traffic logs"));
    QVERIFY(folder.mkpath("."));

    inDialog(
        "DownloadSelectionDialog", [this] { openTool("Data Download"); },
        [&](QDialog *dialog) {
            typeInto(find(dialog, "folderLineEdit"), folder.path());
            pressButton(dialog, "All Data");
            takePicture("download");
            pressButton(dialog, "OK");
        });
    expectMessage(transferred);
    // Without this, two empty folders would pass as equal.
    QVERIFY(!folder.isEmpty());
    QCOMPARE(filesIn(folder), filesIn(m_radar.logs()));
    // The next stop then starts on a free link.
    AWAIT(radarIsIdle());
}

void TourTest::watchTheSignal()
{
    openTool("Signal Viewer");
    const auto *vehicles = find<QTableWidget>(page());
    // At least three, not exactly three, because the number of rows may go on growing while the
    // test looks.
    AWAIT(vehicles->rowCount() >= 3);
    takePicture("signal-viewer");
    closePage();
}

void TourTest::editTheCalendar()
{
    inDialog(
        "CalendarEditorDialog", [this] { openTool("Calendar Editor"); },
        [this](QDialog *dialog) {
            AWAIT(find<QTableView>(dialog)->model()->rowCount() == 4);
            // The school's mornings, which come first, no longer include Fridays.
            QTest::mouseClick(find(dialog, "fridayButton"), Qt::LeftButton);
            takePicture("calendar");
            pressButton(dialog, "Upload Changes");
            // The upload has to be through before the dialog is closed. The radar is asked for the
            // changed row in theRadarHasKeptTheChanges().
            AWAIT(radarIsIdle());
            pressButton(dialog, "Close");
        });
}

void TourTest::placeTheRadarOnTheMap()
{
    openTool("Device Information");
    expectMessage("GPS module information has been found");
    // The message may come before the form is filled in, so the field is awaited too.
    AWAIT(textOf(page(), "latitude") == "52.249590");
    typeInto(find(page(), "location"), "High Street, outside the school");
    typeInto(find(page(), "advancingLane"), "Eastbound");
    typeInto(find(page(), "recedingLane"), "Westbound");

    QWidget *map = mapIn(page());
    QVERIFY(map);
    // A key click presses and releases Shift at once, so the map gets it before the drag and again
    // after it, but not during it.
    QTest::keyClick(map, Qt::Key_Shift);
    startDrag(map, {-12, 0});
    QTest::mouseRelease(map, Qt::LeftButton);
    QTest::keyClick(map, Qt::Key_Shift);
    m_position = QStringList{textOf(page(), "latitude"), textOf(page(), "longitude")};
    // The drag to the left must move the position to the east. West is negative, so -1.4215 would
    // pass and -1.4218 would not.
    QVERIFY(m_position[1].toDouble() > -1.421658);
    takePicture("device-information");
    closePage();
}

void TourTest::findAnAddress()
{
    inSettings([this](QDialog *settings) {
        clickItem(findItem(find<QTreeWidget>(settings, "pageTree"), "Geoshelf"));
        pressButton(settings, "Change...");
        QWidget *finder = find(settings, "AddressFindForm");
        typeInto(find(finder, "building"), "12");
        typeInto(find(finder, "street"), "High Street");
        pressButton(finder, "Search");

        auto *results = find<QListWidget>(finder, "results");
        QVERIFY(results->count() > 0);
        // The item's rectangle is in coordinates of the viewport, so the click has to go there and
        // not to the list itself.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
        takePicture("address-finder");
        pressButton(finder, "Set as Starting Point");
        // Accepting the address must also put the finder away, before OK is pressed in the
        // settings.
        QVERIFY(!finder->isVisible());
        pressButton(settings, "OK");
    });
}

void TourTest::lookThroughTheSettings()
{
    inSettings([this](QDialog *settings) {
        for (const QString name : {"Devices Database", "Geoshelf", "Pawn Compiler", "Updates"}) {
            QTreeWidgetItem *item = findItem(find<QTreeWidget>(settings, "pageTree"), name);
            QVERIFY2(item, qPrintable(name));
            clickItem(item);
            // The title shows that the click has really changed the page, and that the picture
            // below is of the right one.
            QCOMPARE(find<QLabel>(settings, "titleLabel")->text(), name);
            // "Devices Database" becomes settings-devices-database.
            takePicture("settings-" + name.toLower().replace(' ', '-'));
        }
        // Leaves the settings as they are, with the starting point that findAnAddress() has
        // chosen.
        pressButton(settings, "Cancel");
    });
}

void TourTest::runTheExample()
{
    doubleClickItem(findItem(find<QTreeWidget>(m_workbench->toolWindow("Projects")), "speed-sign.p"));
    clickMenu(window(), "Build", "Run");
    // The limit is 50 although configure() has set 30 on the bench radar: the simulated device has
    // settings of its own.
    AWAIT(serialOutput().contains("speed sign ready, limit 50"));
    clickMenu(window(), "View", "Virtual Vorn Controls");

    openTool("Configuration", "Vorn Simulated Device");
    changeSetting("Speed limit", "40");
    // Comes from the running program, so the change has got through to it and not just to the
    // form.
    AWAIT(serialOutput().contains("settings changed, limit 40"));
    closePage();

    const QWidget *simulator = m_workbench->toolWindow("Simulator");
    typeInto(find(simulator, "signalSpinBox"), "80");
    typeInto(find(simulator, "speedSpinBox"), "47");
    AWAIT(find<QLCDNumber>(simulator)->intValue() == 47);
    takePicture("simulator");

    clickMenu(window(), "Build", "Stop");
    // The simulated device must go from the tree along with the simulation.
    AWAIT(!findItem(devices(), "Vorn Simulated Device"));
}

void TourTest::provisionTheExample()
{
    inDialog(
        "QInputDialog", [this] { clickMenu(window(), "Build", "Provision..."); },
        [this](QDialog *dialog) {
            // The radar has to be the one already selected, because the stop accepts the dialog
            // without choosing.
            QVERIFY(find<QComboBox>(dialog)->currentText().startsWith(radarName));
            takePicture("provision");
            pressButton(dialog, "OK");
        });
    expectMessage(transferred);
    // The folder still holds the firmware from updateFirmware(), so the files are looked up by
    // name and the folder is not compared as a whole.
    const QMap<QString, QByteArray> received = filesIn(m_radar.receivedFiles());
    QCOMPARE(received["speed-sign.amx"], readFile(sourcePath("examples/speed-sign/speed-sign.amx")));
    QVERIFY(received["speed-sign.en"].contains("Speed limit"));
    AWAIT(radarIsIdle());
}

void TourTest::quit()
{
    clickMenu(window(), "File", "Quit");
    AWAIT(!window()->isVisible());
    // Has to come before the count of windows, which would otherwise include the workbench's own.
    // It also comes before the next stop, whose questions take over the radar's only link.
    m_workbench.reset();
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList());
}

void TourTest::theRadarHasKeptTheChanges()
{
    QVERIFY(m_radar.ask("SETTINGS").contains("INT speedLimit 30 5 130 50"));
    // The second line of the reply begins with the zone, and the tab after it makes sure that the
    // whole name matches.
    QVERIFY(m_radar.ask("TIME").value(1).startsWith(m_zone + '\t'));
    QVERIFY(m_radar.ask("INIGETS system.ini system devicename").contains("High Street sign"));
    QVERIFY(m_radar.ask("VMSTATE").contains("app=speed-sign.amx"));
    // Everything after the first tab of the #CALFILE line is the calendar file in Base64. If there
    // is no such line, the text is empty and the check below fails.
    const QString calendar = m_radar.ask("GETCAL").filter("#CALFILE").value(0).section('\t', 1);
    // Monday to Thursday are left of the school's mornings; the first dash is the Friday that
    // editTheCalendar() took out.
    QVERIFY(QByteArray::fromBase64(calendar.toLatin1()).contains("07:30\t09:00\tMTWT---\t1\r\n"));
    // Comes last, as each question needs the running process.
    QVERIFY(m_radar.quit());
}

void TourTest::theDiskHasKeptTheChanges()
{
    // A connection with a name of its own does not replace the default one.
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "tour");
    database.setDatabaseName(m_data.filePath("com.revuvedavazudivavod.ledgerline/devices.db"));
    QVERIFY(database.open());
    // The constructor runs the query at once, but the values can be read only after next() has
    // moved to the first row.
    QSqlQuery row("SELECT * FROM devices WHERE id = 'bench-radar'", database);
    QVERIFY(row.next());
    QCOMPARE(row.value("location"), "High Street, outside the school");
    QCOMPARE(row.value("receding_lane"), "Westbound");
    // Compared as numbers, so a zero at the end, as in 52.249590, makes no difference.
    QCOMPARE(row.value("latitude").toDouble(), m_position.value(0).toDouble());
    QCOMPARE(row.value("longitude").toDouble(), m_position.value(1).toDouble());

    const QSettings settings;
    const QVariantMap startingPoint =
        settings.value(componentSettingsKey(ComponentId::geoshelf, "startingPointSummary")).toMap();
    QVERIFY(startingPoint["address"].toString().contains("High Street"));
    QVERIFY(settings.contains("MainWindow/state"));
}

bool TourTest::radarIsIdle() const
{
    const auto *connections = qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Connections"));
    const QTreeWidgetItem *row = connections->findItems(radarName, Qt::MatchStartsWith).value(0);
    // Without a row for the radar the answer is no, so an AWAIT keeps waiting until one appears.
    return row && row->text(1) == "Idle";
}

QString TourTest::serialOutput() const
{
    return find<QPlainTextEdit>(m_workbench->toolWindow("Simulator"))->toPlainText();
}

void TourTest::openTool(const QString &tool, const QString &device) const
{
    // A failure leaves only this function. The calling stop goes on until its own next AWAIT,
    // which sees that the test has failed.
    AWAIT(findItem(devices(), device));
    doubleClickItem(findChildItem(findItem(devices(), device), tool));
}

void TourTest::closePage() const
{
    const QTabWidget *tabs = m_workbench->tabs();
    const int before = tabs->count();
    QTest::mouseClick(tabs->tabBar()->tabButton(tabs->currentIndex(), QTabBar::RightSide), Qt::LeftButton);
    // Compared with the count from before, as other tabs may stay open, such as that of the
    // project.
    AWAIT(tabs->count() < before);
}

void TourTest::changeSetting(const QString &label, const QString &value) const
{
    const auto *settings = find<QTreeWidget>(page());
    AWAIT(findItem(settings, label));
    QTreeWidgetItem *row = findItem(settings, label);
    // The click on the value brings up its editor, which itemWidget() then finds.
    clickItem(row, 1);
    typeInto(settings->itemWidget(row, 1), value);
    QCOMPARE(row->text(1), value);
}

void TourTest::inSettings(const std::function<void(QDialog *)> &work) const
{
    inDialog(
        "SettingsDialog", [this] { clickMenu(window(), "Tools", "Settings..."); }, work);
}

void TourTest::expectMessage(const QString &beginning)
{
    AWAIT(!m_boxes.texts.isEmpty());
    // Only the beginning has to match, so a message may go on with details. Taking the text out
    // keeps cleanup() from reporting it.
    QCOMPARE(m_boxes.texts.takeFirst().left(beginning.size()), beginning);
}

WORKBENCH_TEST_MAIN(TourTest)
#include "tourtest.moc"
