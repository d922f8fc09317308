/*
 * Drives the device information page in a running workbench, with a simulated radar plugged in,
 * and compares the form, the map, the message boxes and the stored record. A test that opens the
 * page calls start() first, since it builds the workbench, the record, the radar and the tool;
 * cleanup() takes them down in reverse. Edits go in as key presses or mouse drags. Each
 * deviceRecordChanged() appends the stored position to m_changes, so a test can tell how often
 * something was written as well as what. Positions are compared as text, latitude first.
 */
#include "geoshelf/geoshelf.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/idevicetool.h"
#include "interfaces/idevicetoolfactory.h"
#include "interfaces/ieditor.h"
#include "interfaces/imapview.h"
#include "ledgerline/database/devicesdatabase.h"
#include "ledgerline/information/position.h"
#include "ledgerline/ledgerline.h"
#include "tests/map/mapfiles.h"
#include "tests/radar/benchgps.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/input.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"

#include <QAbstractButton>
#include <QLayout>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Shared by the stored record and the simulated radar, which is how the page finds the record of
// the device it is opened for.
const QString deviceId = "VORN7";
const QString gpsQuestion = "GPS module information has been found. Do you want to sync GPS data?";

// Looked up on each call instead of being kept, because each start() builds a new workbench and
// one test deletes the object.
DevicesDatabase *database()
{
    return PX::getObject<DevicesDatabase>();
}

bool runSql(const QString &statement)
{
    return QSqlQuery(QSqlDatabase::database("local_devices")).exec(statement);
}

// The point holds longitude in x and latitude in y, but the text has latitude first: QPointF(20,
// 10) gives "10.000000 20.000000".
QString toText(const QPointF &position)
{
    return formatDegrees(position.y()) + " " + formatDegrees(position.x());
}

QString storedPosition()
{
    const DeviceRecord record = database()->device(deviceId);
    return toText({record.longitude, record.latitude});
}

// Writes the two columns one after the other, so each successful call leaves two entries in
// m_changes. The longitude is not tried if the latitude fails.
bool storePosition(double latitude, double longitude)
{
    return database()->updateField(deviceId, RecordType::Device, latitudeField, latitude)
           && database()->updateField(deviceId, RecordType::Device, longitudeField, longitude);
}

// Null while no page is open. The helpers below use the result unchecked, so they need an open
// page.
IEditor *editor()
{
    return PX::getObject<IEditorManager>()->currentEditor();
}

QLineEdit *field(const QString &name)
{
    return editor()->widget()->findChild<QLineEdit *>(name);
}

QString shownPosition()
{
    return field("latitude")->text() + " " + field("longitude")->text();
}

// Return ends the edit, which is what makes the page check and store the text. Setting the text
// alone would not, and an empty text is entered in the same way.
void enter(const QString &name, const QString &text)
{
    field(name)->clear();
    field(name)->insert(text);
    QTest::keyClick(field(name), Qt::Key_Return);
}

// itemAt(0) is null for an empty layout, so this is for pages that show a map.
QWidget *mapWidget()
{
    return editor()->widget()->findChild<QLayout *>("mapLayout")->itemAt(0)->widget();
}

QString mapCentre()
{
    return toText(qobject_cast<IMapView *>(mapWidget())->viewCentre(CartoType::TCoordType::Degrees));
}

// Flushes the deferred deletions too, so that the form is really gone on return and the next
// open() builds a new one.
void closePage()
{
    PX::getObject<IEditorManager>()->closeEditor(editor(), false);
    flushDeletes();
}

} // namespace

// Qt Test runs the slots one by one on a single object, so whatever a test leaves in the members
// would reach the next one; cleanup() empties them.
class DeviceInformationTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void readsTheGpsStatus_data();
    void readsTheGpsStatus();

    void keepsOnePageUntilItOrTheChannelCloses();
    void warnsWhenTheDatabaseIsNotOpen();
    void holdsTheChannelUntilAnsweredOrDeactivated();
    void leavesABusyChannelAlone();
    void offersTheGpsPosition_data();
    void offersTheGpsPosition();
    void survivesLosingTheRadarDuringTheQuestion();

    void writesEachEditedField();
    void showsAnActivityWhileItWrites();
    void keepsAnEditThatClosingThePageEnds();
    void refusesABadCoordinate_data();
    void refusesABadCoordinate();
    void reportsAnEditThatWasNotSaved_data();
    void reportsAnEditThatWasNotSaved();

    void openingKeepsAStoredPosition_data();
    void openingKeepsAStoredPosition();
    void openingGivesTheMapsCentreToARadarWithoutPosition();
    void dragIsStoredOnceAtTheRelease();
    void mapFollowsTheFieldsAndReturnsAfterAFailedWrite();

private:
    enum class Map { None, SampleTown };

    /// Plugs in a radar without a GPS module, whose record is named "Radar 7".
    void start(Map map = Map::None);
    // The page claims the channel under its editor object, so this is false for a claim by anyone
    // else. It needs an open page.
    bool editorHoldsChannel() const { return m_rig->device()->commsChannel()->isClaimedBy(editor()->object()); }

    std::unique_ptr<TestWorkbench> m_workbench;
    std::unique_ptr<RadarRig> m_rig;
    // Owned by the test: it is created without a parent and deleted in cleanup().
    IDeviceTool *m_tool = nullptr;
    /// The stored position at each deviceRecordChanged().
    QStringList m_changes;
};

// The workbench object comes first because it supplies the data path, and the map is copied there
// before the plugins start.
void DeviceInformationTest::start(Map map)
{
    m_workbench = std::make_unique<TestWorkbench>();
    if (map == Map::SampleTown)
        QVERIFY(writeFile(installedMap(m_workbench->dataPath(), "town.ctm1"), readFile(sampleTown())));
    m_workbench->start<Ledgerline, Geoshelf>();
    DeviceRecord record;
    record.id = deviceId;
    record.name = "Radar 7";
    database()->addDevice(record);
    // Connected after addDevice(), so that m_changes holds only what happens from here on.
    connect(database(), &DevicesDatabase::deviceRecordChanged, this, [this] { m_changes << storedPosition(); });

    m_rig = std::make_unique<RadarRig>(RadarRig::Usb, deviceId);
    m_tool = PX::getObject<IDeviceToolFactory>()->createTools(m_rig->device(), nullptr).first();
}

void DeviceInformationTest::cleanup()
{
    // Null after a test that never called start(), such as readsTheGpsStatus().
    if (m_tool) {
        m_tool->close();
        delete std::exchange(m_tool, nullptr)->object();
    }
    // The radar goes before the workbench it is plugged into.
    m_rig.reset();
    m_workbench.reset();
    m_changes.clear();
}

void DeviceInformationTest::readsTheGpsStatus_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QPointF>("position");
    // Stands for "no position" in the table. It lies outside the range of degrees, so no reply can
    // yield it by accident.
    const QPointF none(999, 999);
    QTest::newRow("a fix") << "Connected=true|Pos=51.5,-0.12|Valid=1" << QPointF(-0.12, 51.5);
    // The bare Pos has no value and must not hide the later one. Of the three numbers the first
    // two count: latitude -33.9 and longitude 18.4, hence the point (18.4, -33.9).
    QTest::newRow("blanks, other order") << "Valid = 1|Pos|Pos = -33.9 , 18.4, 12|Connected = true"
                                         << QPointF(18.4, -33.9);
    QTest::newRow("not connected") << "Connected=false|Pos=51.5,-0.12|Valid=1" << none;
    QTest::newRow("not valid") << "Connected=true|Pos=51.5,-0.12|Valid=0" << none;
    QTest::newRow("no position") << "Connected=true|Valid=1" << none;
    // Zero for both is taken as "not known", even though the reply calls itself valid.
    QTest::newRow("position unknown") << "Connected=true|Pos=0,0|Valid=1" << none;
    QTest::newRow("no numbers") << "Connected=true|Valid=1|Pos=abc,def" << none;
    QTest::newRow("no longitude") << "Connected=true|Valid=1|Pos=51.5" << none;
    QTest::newRow("off the globe") << "Connected=true|Pos=91,0|Valid=1" << none;
}

void DeviceInformationTest::readsTheGpsStatus()
{
    QFETCH(QString, body);
    // Each bar becomes a line end, those inside the body included, because arg() runs before
    // replace(). "Connected=true|Valid=1" becomes a status line, two lines of values and a line
    // with a single dot.
    const QString reply = QString("200 GPSSTATUS OK|%1|.|").arg(body).replace('|', "\r\n");
    QTEST(parseGpsStatus(reply.toLatin1()).value_or(QPointF(999, 999)), "position");
}

void DeviceInformationTest::keepsOnePageUntilItOrTheChannelCloses()
{
    start();
    QCOMPARE(m_tool->id(), "com.revuvedavazudivavod.ledgerline.deviceinformationtool");
    QVERIFY(!m_tool->icon().pixmap(16).isNull());
    auto *factory = PX::getObject<IDeviceToolFactory>();
    // The tool belongs to a device as a whole: neither a null device nor a request for one of its
    // protocols yields it.
    QVERIFY(factory->createTools(nullptr, nullptr).isEmpty());
    QVERIFY(factory->createTools(m_rig->device(), m_rig->device()->protocols().first()).isEmpty());

    m_tool->open();
    // The second call must return to the page already open, so one tab title is expected below.
    m_tool->open();
    QCOMPARE(m_workbench->tabTitles(), {"Radar 7 Information"});
    // The guarded pointer turns null when the form is deleted, which shows that closing the page
    // does not merely hide it.
    const QPointer<QWidget> form = editor()->widget();
    closePage();
    QVERIFY(!form);

    m_tool->open();
    QCOMPARE(m_workbench->tabs()->count(), 1);
    m_rig->device()->close();
    QCOMPARE(m_workbench->tabs()->count(), 0);
}

void DeviceInformationTest::warnsWhenTheDatabaseIsNotOpen()
{
    start();
    database()->closeConnection();
    // Called for its side effect: it sets the last error to "Device not initialised", the text
    // expected as the second line of the first warning.
    database()->deviceFor(nullptr);
    const MessageBoxes boxes;
    m_tool->open();
    // With the object gone, the tool has to give its other warning, which has no last error to
    // add.
    delete database();
    m_tool->open();
    QCOMPARE(boxes.texts,
             QStringList({"Device Database not open.\nDevice not initialised", "Device Database not initialised"}));
    QVERIFY(!editor());
}

void DeviceInformationTest::holdsTheChannelUntilAnsweredOrDeactivated()
{
    start();
    const MessageBoxes boxes;
    // Holding back the reply keeps the page waiting, so that its claim on the channel can be
    // observed.
    m_rig->radar.setOutputHeld(true);
    m_tool->open();
    QTRY_COMPARE(m_rig->radar.commands, QStringList{"GPSSTATUS"});
    QVERIFY(!m_rig->device()->commsChannel()->claim("Other", this));
    m_rig->radar.setOutputHeld(false);
    QTRY_VERIFY(!editorHoldsChannel());
    QCOMPARE(boxes.texts, QStringList());

    closePage();
    // No reply will come now, so deactivated() is the only thing left that can end the claim.
    m_rig->radar.faults.ignored = {"GPSSTATUS"};
    m_tool->open();
    QVERIFY(editorHoldsChannel());
    editor()->deactivated();
    QVERIFY(!editorHoldsChannel());
}

void DeviceInformationTest::leavesABusyChannelAlone()
{
    start();
    ICommsChannel *channel = m_rig->openChannel();
    // The test itself is the other user. The page must still show the record, and closing it must
    // not end a claim that is not its own.
    QVERIFY(channel->claim("Other", this));
    m_tool->open();
    QCOMPARE(field("name")->text(), "Radar 7");
    closePage();
    QVERIFY(channel->isClaimedBy(this));

    // A marker: the commands are compared as a whole list, so a GPSSTATUS sent earlier by the page
    // would stand before LAST.
    channel->write("LAST\r\n");
    QTRY_COMPARE(m_rig->radar.commands, QStringList{"LAST"});
}

void DeviceInformationTest::offersTheGpsPosition_data()
{
    QTest::addColumn<bool>("withMap");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("position");
    QTest::newRow("yes") << true << true << "52.249590 -1.421658";
    QTest::newRow("yes, without a map") << false << true << "52.249590 -1.421658";
    // Refusing keeps the position that the test stored before opening the page.
    QTest::newRow("no") << true << false << "10.000000 20.000000";
}

void DeviceInformationTest::offersTheGpsPosition()
{
    QFETCH(bool, withMap);
    QFETCH(bool, accepted);
    QFETCH(QString, position);
    start(withMap ? Map::SampleTown : Map::None);
    QVERIFY(storePosition(10, 20));
    m_rig->radar.module<BenchGps>();
    // Cuts the reply into pieces, so the page has to collect them before it can read the position.
    m_rig->radar.faults.fragmentSize = 7;
    const MessageBoxes boxes(accepted ? QMessageBox::Yes : QMessageBox::No);
    m_tool->open();

    QTRY_COMPARE(boxes.texts, QStringList{gpsQuestion});
    QVERIFY(!editorHoldsChannel());
    QCOMPARE(storedPosition(), position);
    QCOMPARE(shownPosition(), position);
    if (withMap)
        QCOMPARE(mapCentre(), position);
}

void DeviceInformationTest::survivesLosingTheRadarDuringTheQuestion()
{
    start();
    m_rig->radar.module<BenchGps>();
    // Runs while the question is on screen. The radar is unplugged and the page deleted before Yes
    // is clicked, so the answer reaches code whose form no longer exists; it must neither crash
    // nor write.
    const DialogUser<QMessageBox> user([this](QMessageBox *box) {
        const QPointer<QWidget> form = editor()->widget();
        m_rig->device()->close();
        flushDeletes();
        box->button(QMessageBox::Yes)->click();
        QVERIFY(!form);
    });
    m_tool->open();
    QTRY_COMPARE(user.count(), 1);
    QCOMPARE(m_changes, QStringList());
}

void DeviceInformationTest::writesEachEditedField()
{
    start();
    m_tool->open();
    // Numbers are given with six decimals, the way the fields show them, so that the same text can
    // be compared after reopening. Latitude -90 is the last value allowed.
    const QMap<QString, QString> texts = {{"name", "東京"},           {"location", "Main St"},
                                          {"latitude", "-90.000000"}, {"longitude", "179.123456"},
                                          {"advancingLane", "North"}, {"recedingLane", "South"}};
    for (const QString &name : texts.keys())
        enter(name, texts.value(name));
    // One signal for each edit: six fields, six entries.
    QCOMPARE(m_changes.size(), texts.size());

    const DeviceRecord record = database()->device(deviceId);
    QCOMPARE(QStringList({record.name, record.location, record.advancing_lane, record.receding_lane}),
             QStringList({"東京", "Main St", "North", "South"}));
    QCOMPARE(storedPosition(), "-90.000000 179.123456");

    // A new page has to read the texts back from the database, so this does not merely see what
    // was typed.
    closePage();
    m_tool->open();
    QCOMPARE(field("id")->text(), deviceId);
    for (const QString &name : texts.keys())
        QCOMPARE(field(name)->text(), texts.value(name));
}

void DeviceInformationTest::showsAnActivityWhileItWrites()
{
    start();
    m_tool->open();
    const auto *activities = qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Activities"));
    QStringList shown;
    // Context for the connection. It is destroyed before the list that the lambda refers to, and
    // the connection ends with it.
    const QObject listener;
    // The signal comes in the middle of the write, the one moment at which the activity's row can
    // be seen; afterwards the list is empty again.
    connect(database(), &DevicesDatabase::deviceRecordChanged, &listener, [&] {
        if (const QTreeWidgetItem *row = activities->topLevelItem(0))
            shown << row->text(0) << row->text(1);
    });
    enter("name", "New");
    QCOMPARE(shown, QStringList({"Device Information", "Updating"}));
    QCOMPARE(activities->topLevelItemCount(), 0);
}

void DeviceInformationTest::keepsAnEditThatClosingThePageEnds()
{
    start();
    m_tool->open();
    // Focus events need an active window. No Return is pressed here, so the edit ends only because
    // closing the page takes the focus from the field.
    QVERIFY(QTest::qWaitForWindowActive(m_workbench->window()));
    field("location")->setFocus();
    QTest::keyClicks(field("location"), "Bridge");
    closePage();
    QCOMPARE(database()->device(deviceId).location, "Bridge");
}

void DeviceInformationTest::refusesABadCoordinate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("words") << "latitude"
                           << "north";
    QTest::newRow("empty") << "longitude"
                           << "";
    QTest::newRow("decimal comma") << "latitude"
                                   << "51,5";
    QTest::newRow("nan") << "longitude"
                         << "nan";
    QTest::newRow("beyond the pole") << "latitude"
                                     << "90.1";
    QTest::newRow("beyond the date line") << "longitude"
                                          << "-180.1";
}

void DeviceInformationTest::refusesABadCoordinate()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    start();
    QVERIFY(storePosition(10, 20));
    m_tool->open();
    // Created after the page is open, so that only messages about the edit are counted.
    const MessageBoxes boxes;
    enter(name, text);

    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.first().contains(name + " must be a number"));
    QCOMPARE(storedPosition(), "10.000000 20.000000");
    // The field goes back to the stored value instead of keeping the refused text.
    QCOMPARE(shownPosition(), "10.000000 20.000000");
}

void DeviceInformationTest::reportsAnEditThatWasNotSaved_data()
{
    QTest::addColumn<QString>("mishap");
    QTest::addColumn<QString>("reason");
    QTest::newRow("write fails") << "PRAGMA query_only=1"
                                 << "readonly";
    // Here the statement itself succeeds but changes no row, so the failure shows only in the
    // number of rows affected.
    QTest::newRow("row is missing") << "DELETE FROM devices"
                                    << "no record of this device";
}

void DeviceInformationTest::reportsAnEditThatWasNotSaved()
{
    QFETCH(QString, mishap);
    QFETCH(QString, reason);
    start();
    m_tool->open();
    // Done after opening, when the page has already read the record. The old name must therefore
    // come back even where the row is gone.
    QVERIFY(runSql(mishap));
    const MessageBoxes boxes;
    enter("name", "New");

    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(reason), qPrintable(boxes.texts.first()));
    QCOMPARE(field("name")->text(), "Radar 7");
}

void DeviceInformationTest::openingKeepsAStoredPosition_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::newRow("in town") << QPointF(-1.421701, 52.249599);
    QTest::newRow("outside the map") << QPointF(151.209296, -33.868821);
    // A legal position almost at the pole, which must come through unchanged even if the map
    // cannot centre on it.
    QTest::newRow("beyond the projection") << QPointF(180, 89.999999);
}

void DeviceInformationTest::openingKeepsAStoredPosition()
{
    QFETCH(QPointF, position);
    start(Map::SampleTown);
    QVERIFY(storePosition(position.y(), position.x()));
    for (const QSize size : {QSize(640, 480), QSize(1301, 777)}) {
        // Drops the two entries made by storePosition(), and on the second pass those of the
        // first.
        m_changes.clear();
        m_tool->open();
        m_workbench->window()->resize(size);
        // Grabbing the window forces layout and painting, so a map that moves when it gets its
        // real size would show up here.
        m_workbench->window()->grab();
        QCOMPARE(shownPosition(), toText(position));
        QVERIFY(!field("latitude")->isEnabled() && !field("longitude")->isEnabled());

        // The view is locked.
        startDrag(mapWidget(), {40, 40});
        QTest::mouseRelease(mapWidget(), Qt::LeftButton);
        closePage();
        // The single entry comes from opening and equals the stored position. Resizing, the drag
        // on the locked view and closing must add none.
        QCOMPARE(m_changes, {toText(position)});
    }
}

void DeviceInformationTest::openingGivesTheMapsCentreToARadarWithoutPosition()
{
    start(Map::SampleTown);
    m_tool->open();
    const QRectF town = qobject_cast<IMapView *>(mapWidget())->mapExtent(CartoType::TCoordType::Degrees);
    // Opening stores the centre of the whole map extent exactly once.
    QCOMPARE(m_changes, {toText(town.center())});
    QCOMPARE(shownPosition(), toText(town.center()));
}

void DeviceInformationTest::dragIsStoredOnceAtTheRelease()
{
    start(Map::SampleTown);
    m_tool->open();
    // Takes out the entry made by opening, so that the list is empty before the drag.
    const QString before = m_changes.takeFirst();
    // Shift unlocks the view, and the coordinate fields with it.
    QTest::keyClick(mapWidget(), Qt::Key_Shift);
    QVERIFY(field("latitude")->isEnabled() && field("longitude")->isEnabled());

    startDrag(mapWidget(), {40, 40});
    QVERIFY(shownPosition() != before);
    // A click with the other button during the drag must not count as its end, so nothing may be
    // stored yet.
    QTest::mouseClick(mapWidget(), Qt::RightButton);
    QCOMPARE(storedPosition(), before);
    QTest::mouseRelease(mapWidget(), Qt::LeftButton);
    // One entry in total, although the fields followed the map during the drag.
    QCOMPARE(m_changes, {mapCentre()});
    QCOMPARE(shownPosition(), mapCentre());
}

void DeviceInformationTest::mapFollowsTheFieldsAndReturnsAfterAFailedWrite()
{
    start(Map::SampleTown);
    m_tool->open();
    QTest::keyClick(mapWidget(), Qt::Key_Shift);
    enter("latitude", "52.25");
    enter("longitude", "-1.42");
    const QString typed = "52.250000 -1.420000";
    QCOMPARE(storedPosition(), typed);
    QCOMPARE(mapCentre(), typed);

    QVERIFY(runSql("PRAGMA query_only=1"));
    const MessageBoxes boxes;
    // The drag moves both map and fields before the write is refused at the release, so both have
    // to return to the typed position.
    startDrag(mapWidget(), {40, 40});
    QTest::mouseRelease(mapWidget(), Qt::LeftButton);
    QTRY_COMPARE(boxes.texts.size(), 1);
    QCOMPARE(shownPosition(), typed);
    QCOMPARE(mapCentre(), typed);
}

// The class is declared in a source file, so the code that moc generates for it is included below.
WORKBENCH_TEST_MAIN(DeviceInformationTest)
#include "deviceinformationtest.moc"
