/*
 * Tests the device store on a local SQLite file and on a MariaDB server, with shared expectations
 * wherever a test has an onServer column. init() gives each data row an empty data folder, open()
 * creates the database object and gathers its signals in m_errors and m_changed, and cleanup()
 * destroys it and checks that no Qt connection is left. Tests that damage, lock or replace the
 * file or the server do so around open() and openConnection(), since the constructor already
 * connects. SqlConnection and SqliteStatement are also checked directly against Qt's own SQLite
 * driver.
 */
#include "ledgerline/database/devicesdatabase.h"
#include "interfaces/componentid.h"
#include "ledgerline/database/connectionsettings.h"
#include "ledgerline/database/passwordstore.h"
#include "ledgerline/database/sqlconnection.h"
#include "ledgerline/database/sqlitestatement.h"
#include "mariadbserver.h"
#include "ownsqlitedriver.h"
#include "tests/rig/radarrig.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The store promises no order of rows, so ids are sorted before comparing. The id type follows the
// record: text for devices, numbers for events and files.
template <typename Record>
auto sortedIds(const QList<Record> &records)
{
    QList<decltype(Record::id)> ids;
    for (const Record &record : records)
        ids.append(record.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Runs a test once for each kind of store. The column name has to match the one that open()
// fetches.
void addDriverRows()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("SQLite") << false;
    QTest::newRow("MySQL") << true;
}

} // namespace

// One server process serves the whole class, while the workbench and the database object are made
// anew for each test and data row.
class DevicesDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the tests, so none of them needs to check that the server
    // runs.
    void initTestCase() { QVERIFY(m_server.start()); }
    void init();
    void cleanup();

    void createsTheSchemaOnce_data() { addDriverRows(); }
    void createsTheSchemaOnce();
    void keepsDevices_data() { addDriverRows(); }
    void keepsDevices();
    void keepsCalendarEvents_data() { addDriverRows(); }
    void keepsCalendarEvents();
    void keepsFiles_data() { addDriverRows(); }
    void keepsFiles();
    void refusesBadRequests_data() { addDriverRows(); }
    void refusesBadRequests();
    void findsDevicesInAnArea_data() { addDriverRows(); }
    void findsDevicesInAnArea();
    void indexesTheTablesOfAnEarlierVersion();

    void reportsUnusableSettings_data();
    void reportsUnusableSettings();
    void closedDatabaseFailsUntilOpened();
    void readsOnlyTheFileNowOpen();
    void usesOnlyAHandleOfOurSqlite_data();
    void usesOnlyAHandleOfOurSqlite();
    void answersAsQtsOwnDriver_data();
    void answersAsQtsOwnDriver();
    void leavesACorruptFileAlone();
    void givesNoRowsOfAHalfReadableFile();
    void reportsALockedOrReadOnlyFile();

    void leavesTheServersTablesAlone();
    void connectsOnceThePasswordIsRight();
    void survivesAVanishingServer();
    void givesUpOnASilentServer();
    void takesTheNextIdWhenAnotherWorkbenchWasFirst();

private:
    /// Opens the store that the data row names.
    bool open();
    // For tests without an onServer column, where open() would find nothing to fetch.
    bool open(bool onServer);
    bool addDevice(const QString &id, const QString &name = "Radar");
    // The place the store uses under default settings. Tests put files, or a folder, here before
    // the store first opens it.
    QString filePath() const { return m_workbench->dataPath() + "/com.revuvedavazudivavod.ledgerline/devices.db"; }

    MariaDbServer m_server;
    std::unique_ptr<TestWorkbench> m_workbench;
    // Declared after the workbench, and therefore destroyed before it, the same order as in
    // cleanup().
    std::unique_ptr<DevicesDatabase> m_database;
    QStringList m_errors;
    QStringList m_changed;
};

void DevicesDatabaseTest::init()
{
    m_workbench = std::make_unique<TestWorkbench>();
    // Some tests write the database file before any DevicesDatabase exists, so its folder must be
    // there already.
    QDir().mkpath(QFileInfo(filePath()).path());
    m_errors.clear();
    m_changed.clear();
}

void DevicesDatabaseTest::cleanup()
{
    // The database closes its connection before the workbench takes the data folder away.
    m_database.reset();
    m_workbench.reset();
    // A connection still registered would keep its name and file in use in the next test, so a
    // leftover fails the test that caused it.
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
}

bool DevicesDatabaseTest::open()
{
    // QFETCH reads from the current data row, so it works in a helper as well as in the test
    // itself.
    QFETCH(bool, onServer);
    return open(onServer);
}

bool DevicesDatabaseTest::open(bool onServer)
{
    // The constructor opens the store that the settings name, which is why the SQLite case needs
    // no openConnection().
    m_database = std::make_unique<DevicesDatabase>();
    // Connected after construction, so an error from the first attempt to open is not in m_errors;
    // lastError() has it.
    connect(m_database.get(), &DevicesDatabase::lastErrorChanged, [this](QString &error) { m_errors << error; });
    connect(m_database.get(), &DevicesDatabase::deviceRecordChanged, [this](QString &id) { m_changed << id; });
    if (!onServer)
        return m_database->isOpen();

    // A method of the server helper, not of a smart pointer: the server object stays.
    m_server.reset();
    m_server.settings().save();
    // The password goes through a store of its own instead of the saved settings, and must be set
    // before connecting.
    m_database->passwordStore().setPassword(MariaDbServer::password);
    return m_database->openConnection();
}

bool DevicesDatabaseTest::addDevice(const QString &id, const QString &name)
{
    DeviceRecord record;
    record.id = id;
    record.name = name;
    return m_database->addDevice(record);
}

void DevicesDatabaseTest::createsTheSchemaOnce()
{
    QFETCH(bool, onServer);
    QVERIFY(open());
    QVERIFY(addDevice("A"));
    // Opening again meets tables that exist already. It has to keep them and the row in them.
    QVERIFY(m_database->openConnection());
    QVERIFY(m_database->device("A").valid);

    const QString name = onServer ? "server_devices" : "local_devices";
    // Just one connection may remain. For the server this also shows that the file opened by the
    // constructor was let go.
    QCOMPARE(QSqlDatabase::connectionNames(), {name});
    const QMap<QString, QStringList> tables = {
        {"devices", deviceFields}, {"calendar_events", calendarEventFields}, {"files", fileFields}};
    for (const QString &table : tables.keys()) {
        const QSqlRecord record = QSqlDatabase::database(name).record(table);
        QStringList columns;
        for (int index = 0; index < record.count(); ++index)
            columns.append(record.fieldName(index));
        QCOMPARE(columns, tables.value(table));
    }
    // 16,777,215 is 2^24 - 1, the most a MEDIUMBLOB column holds. The SQLite store answers -1
    // instead of a size.
    QCOMPARE(m_database->maxFileSize(), onServer ? 16'777'215 : -1);
}

void DevicesDatabaseTest::findsDevicesInAnArea()
{
    QFETCH(bool, onServer);
    QVERIFY(open());
    // The area covers longitudes 10 to 11 and latitudes 50 to 51, edges included: (11, 50) is
    // found, 11.001 and 49.999 are just outside.
    const QMap<QString, QPointF> positions = {{"inside", {10.5, 50.5}},
                                              {"on the edge", {11, 50}},
                                              {"too far east", {11.001, 50.5}},
                                              {"too far south", {10.5, 49.999}},
                                              {"nowhere", {0, 0}}};
    for (auto position = positions.begin(); position != positions.end(); ++position) {
        QVERIFY(addDevice(position.key()));
        // Positions need these updates because addDevice() does not store them.
        QVERIFY(m_database->updateField(position.key(), RecordType::Device, longitudeField, position->x()));
        QVERIFY(m_database->updateField(position.key(), RecordType::Device, latitudeField, position->y()));
    }
    // Either corner may come first.
    const QRectF area(QPointF(11, 51), QPointF(10, 50));
    QCOMPARE(sortedIds(m_database->devicesInArea(area, 10)), QList<QString>({"inside", "on the edge"}));
    QCOMPARE(m_database->devicesInArea(area, 1).size(), 1);
    // A limit of zero is refused with an error, not taken as "no limit"; the count below is that
    // one error.
    QVERIFY(m_database->devicesInArea(area, 0).isEmpty());
    QCOMPARE(m_errors.size(), 1);

    const QString name = onServer ? "server_devices" : "local_devices";
    QSqlQuery index(QSqlDatabase::database(name));
    // The server is asked which index covers the column, SQLite which index its plan for a
    // latitude range would use. Both answers name devices_position.
    QVERIFY(index.exec(onServer ? "SHOW INDEX FROM devices WHERE Column_name='latitude';"
                                : "EXPLAIN QUERY PLAN SELECT id FROM devices WHERE latitude BETWEEN 1 AND 2;"));
    QVERIFY(index.next());
    QVERIFY(index.record().value(onServer ? "Key_name" : "detail").toString().contains("devices_position"));
}

void DevicesDatabaseTest::indexesTheTablesOfAnEarlierVersion()
{
    {
        // In a block of its own, because Qt wants every copy of a QSqlDatabase gone before
        // removeDatabase() is called.
        QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "earlier");
        file.setDatabaseName(filePath());
        QVERIFY(file.open());
        // The same columns as now but without the index, so opening has to add it to a table that
        // holds data.
        QVERIFY(QSqlQuery(file).exec("CREATE TABLE `devices` (`id` TEXT NOT NULL UNIQUE, `name` TEXT, `location` "
                                     "TEXT, `latitude` REAL, `longitude` REAL, `advancing_lane` TEXT, "
                                     "`receding_lane` TEXT, PRIMARY KEY(`id`));"));
        QVERIFY(QSqlQuery(file).exec("INSERT INTO devices VALUES('A', 'Radar', '', 50.5, 10.5, '', '');"));
    }
    QSqlDatabase::removeDatabase("earlier");
    QVERIFY(open(false));
    // The area runs from (10, 50) to (11, 51) and contains the row at (10.5, 50.5). value(0) gives
    // an empty record instead of failing on an empty list.
    QCOMPARE(m_database->devicesInArea({10, 50, 1, 1}, 10).value(0).id, "A");
    QSqlQuery plan(QSqlDatabase::database("local_devices"));
    QVERIFY(plan.exec("EXPLAIN QUERY PLAN SELECT id FROM devices WHERE latitude BETWEEN 1 AND 2;") && plan.next());
    QVERIFY(plan.record().value("detail").toString().contains("devices_position"));
}

void DevicesDatabaseTest::keepsDevices()
{
    QVERIFY(open());
    // Quotes, a backslash, a placeholder of QString::arg() and one of SQL: an id pasted into the
    // statement text would break it or change its meaning, a bound one comes back unchanged.
    const QString id = "O'Neil\\\" %1 ?";
    const RadarRig rig(RadarRig::Usb, id);
    // An unknown device yields an invalid record but no error, as the empty m_errors further down
    // confirms.
    QVERIFY(!m_database->deviceFor(rig.device()).valid);

    // Only the id and the name are stored. The other values are set here to show that they are
    // dropped.
    DeviceRecord added = {false, id, "東京 🚦", "dropped", 1, 2, "dropped", "dropped"};
    QVERIFY(m_database->addDevice(added));
    QVERIFY(addDevice("B") && addDevice("C"));
    DeviceRecord record = m_database->deviceFor(rig.device());
    QVERIFY(record.valid && !hasPosition(record));
    QCOMPARE(record.id, id);
    QCOMPARE(record.name, added.name);
    QCOMPARE(record.location + record.advancing_lane + record.receding_lane, "");
    // Adding a device is not reported as a change of a record.
    QCOMPARE(m_changed, QStringList());

    const QVariantMap values = {{locationField, "Main St"},
                                {latitudeField, "51.123456"},
                                {longitudeField, -179.654321},
                                {advancingLaneField, "North"},
                                {recedingLaneField, "South"}};
    for (const QString &column : values.keys())
        QVERIFY(m_database->updateField(id, RecordType::Device, column, values.value(column)));
    // One signal for each updated column, five here.
    QCOMPARE(m_changed.count(id), values.size());
    // Ids without a record are left out of the answer.
    record = m_database->devices({id, "missing"}).value(0);
    QCOMPARE(record.location, "Main St");
    QCOMPARE(record.latitude, 51.123456);
    QCOMPARE(record.longitude, -179.654321);
    QCOMPARE(record.advancing_lane, "North");
    QCOMPARE(record.receding_lane, "South");

    QCOMPARE(m_database->device("B").location, "");
    QCOMPARE(sortedIds(m_database->devices({"C", id})), QList<QString>({"C", id}));
    QCOMPARE(sortedIds(m_database->allDevices()), QList<QString>({"B", "C", id}));
    QCOMPARE(m_errors, QStringList());

    // The id is unique: the second device is refused with one error and the first keeps its name.
    QVERIFY(!addDevice(id, "Twin"));
    QCOMPARE(m_errors.size(), 1);
    QCOMPARE(m_database->device(id).name, added.name);
}

void DevicesDatabaseTest::keepsCalendarEvents()
{
    QVERIFY(open());
    // 2^40 needs more than 32 bits, so a time cut short on the way would not compare equal.
    constexpr qint64 time = 1LL << 40;
    int expectedId = 0;
    for (const auto &[device, day] : {std::pair("A", 10), {"B", 10}, {"A", 11}, {"A", 12}}) {
        // The id 99 and the false valid flag are overwritten: the new events are numbered 1, 2, 3,
        // 4 and come back valid.
        CalendarEventRecord record = {false, 99, device, time, "Wash the lens", false, day};
        QVERIFY(m_database->addCalendarEvent(record));
        QVERIFY(record.valid);
        QCOMPARE(record.id, ++expectedId);
    }
    // The last day is excluded: the range 10 to 12 finds the events of days 10 and 11, but not
    // event 4 on day 12.
    QCOMPARE(sortedIds(m_database->calendarEventsBetween(10, 12)), QList({1, 2, 3}));
    QCOMPARE(sortedIds(m_database->calendarEventsOnDay(10)), QList({1, 2}));
    const RadarRig rig(RadarRig::Usb, "A");
    // Day 10 has two events, but only one of them belongs to this device.
    QCOMPARE(m_database->calendarEventCount(rig.device(), 10), 1);
    QCOMPARE(m_database->maxValue(julianDayField, "calendar_events").toInt(), 12);

    // Takes a day, not an id: events 1 and 2 on day 10 become completed, event 3 on day 11 does
    // not.
    QVERIFY(m_database->setCompleted(10, true));
    QVERIFY(m_database->updateField(2, RecordType::CalendarEvent, eventField, "Done"));
    const CalendarEventRecord record = m_database->calendarEvent(2);
    QVERIFY(record.valid && record.completed);
    QCOMPARE(record.device_id, "B");
    QCOMPARE(record.time, time);
    QCOMPARE(record.event, "Done");
    QCOMPARE(record.julian_day, 10);
    QVERIFY(m_database->calendarEvent(1).completed);
    QVERIFY(!m_database->calendarEvent(3).completed);

    QVERIFY(m_database->removeCalendarEvents({1, 4}));
    QCOMPARE(sortedIds(m_database->calendarEventsBetween(0, 100)), QList({2, 3}));
    // Changes to events give no deviceRecordChanged(), which is for device records.
    QCOMPARE(m_errors + m_changed, QStringList());
}

void DevicesDatabaseTest::keepsFiles()
{
    QVERIFY(open());
    QByteArray content;
    // The cast wraps after 256 steps, so each byte value occurs, zero included. 200,000 bytes are
    // also more than the 65,535 that a plain BLOB column holds.
    for (int index = 0; index < 200'000; ++index)
        content.append(char(index));
    for (const char *device : {"A", "B", "A"}) {
        FileRecord record = {false, 0, device, content, "plan.bin"};
        QVERIFY(m_database->addFile(record));
        // Unlike addCalendarEvent(), addFile() fills in the id but leaves the valid flag as it
        // was.
        QVERIFY(record.id > 0 && !record.valid);
    }
    const RadarRig rig(RadarRig::Usb, "A");
    QCOMPARE(sortedIds(m_database->files(rig.device())), QList({1, 3}));

    QVERIFY(m_database->updateField(2, RecordType::File, fileNameField, "renamed"));
    const FileRecord record = m_database->file(2);
    QCOMPARE(record.device_id, "B");
    QCOMPARE(record.file_name, "renamed");
    QVERIFY(record.file == content);

    // Removing file 1 must leave file 3 of the same device.
    QVERIFY(m_database->removeFile(1));
    QVERIFY(!m_database->file(1).valid);
    QCOMPARE(sortedIds(m_database->files(rig.device())), QList({3}));
    QCOMPARE(m_errors + m_changed, QStringList());
}

void DevicesDatabaseTest::refusesBadRequests()
{
    QVERIFY(open());
    QVERIFY(addDevice("A"));
    DevicesDatabase &database = *m_database;
    FileRecord file;
    CalendarEventRecord event;
    // Turns a result into text: "succeeded", or the errors since the last call. Sizes and counts
    // convert to bool, so 0 means refused. exchange() empties the list, and a second error from
    // one call would show after a bar.
    const auto errorOf = [this](bool succeeded) {
        return succeeded ? "succeeded" : std::exchange(m_errors, {}).join('|');
    };

    QCOMPARE(errorOf(database.deviceFor(nullptr).valid), "Device not initialised");
    QCOMPARE(errorOf(database.files(nullptr).size()), "Device not initialised");
    QCOMPARE(errorOf(database.calendarEventCount(nullptr, 1)), "Device not initialised");
    QCOMPARE(errorOf(addDevice("")), "Invalid device ID");
    QCOMPARE(errorOf(database.addFile(file)), "Invalid device ID");
    QCOMPARE(errorOf(database.addCalendarEvent(event)), "Invalid device ID");
    QCOMPARE(errorOf(database.devices({}).size()), "Empty list of IDs");
    QCOMPARE(errorOf(database.removeCalendarEvents({})), "Empty list of IDs");
    QCOMPARE(errorOf(database.updateField("A", RecordType(0), nameField, "x")), "Invalid record type");
    QCOMPARE(errorOf(database.updateField("A", RecordType::Device, fileField, "x")), "Invalid column name");
    // Column names cannot be bound like values, so they are checked against known names. Put
    // between backquotes, this one would become two assignments and change the location as well.
    QCOMPARE(errorOf(database.updateField("A", RecordType::Device, "name`='x', `location", "x")),
             "Invalid column name");
    QCOMPARE(errorOf(database.maxValue("id`), MAX(`name", "devices").isValid()), "Invalid column name");
    // The table exists in SQLite but is none of the store's own, so it is refused by name before
    // any query.
    QCOMPARE(errorOf(database.maxValue("name", "sqlite_master").isValid()), "Invalid table name");

    // Emptying m_errors does not touch lastError(), which keeps the latest text.
    QCOMPARE(database.lastError(), "Invalid table name");
    QCOMPARE(database.device("A").name, "Radar");
    QCOMPARE(m_changed, QStringList());
}

void DevicesDatabaseTest::reportsUnusableSettings_data()
{
    // The settings as the raw numbers they are stored as. The rows use 2 for a driver or type that
    // is not known.
    QTest::addColumn<int>("driver");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("fileBlocked");
    QTest::addColumn<QString>("openError");
    QTest::addColumn<QString>("laterError");
    const QString noFile = "Could not open/create database file";
    QTest::newRow("unknown driver") << 2 << 0 << false << "No driver selected"
                                    << "No driver selected";
    // The one case where a later request fails with a different text from the one given on
    // opening.
    QTest::newRow("unknown type") << 0 << 2 << false << "No connection type selected"
                                  << "Driver not loaded";
    QTest::newRow("file cannot be made") << 0 << 0 << true << noFile << noFile;
    // With the server type, the SQLite driver takes the database name as a path, and none is set
    // here.
    QTest::newRow("SQLite server without a name") << 0 << 1 << false << noFile << noFile;
}

void DevicesDatabaseTest::reportsUnusableSettings()
{
    QFETCH(int, driver);
    QFETCH(int, type);
    QFETCH(bool, fileBlocked);
    QFETCH(QString, openError);
    QFETCH(QString, laterError);
    // Written before open(), because the constructor reads the settings.
    QSettings().setValue(componentSettingsKey(ComponentId::ledgerline, "driver"), driver);
    QSettings().setValue(componentSettingsKey(ComponentId::ledgerline, "connectionType"), type);
    // A folder with the name of the file keeps SQLite from opening or creating it.
    if (fileBlocked)
        QDir().mkdir(filePath());

    QVERIFY(!open(false));
    QCOMPARE(m_database->lastError(), openError);
    QVERIFY(!addDevice("A"));
    // Only the start is compared, as further detail may follow.
    QVERIFY2(m_database->lastError().startsWith(laterError), qPrintable(m_database->lastError()));

    // Back to default settings and a free path, the same object must be able to connect. rmdir()
    // does nothing in the rows that made no folder.
    QSettings().clear();
    QDir().rmdir(filePath());
    QVERIFY(m_database->openConnection());
    QVERIFY(addDevice("A"));
}

void DevicesDatabaseTest::closedDatabaseFailsUntilOpened()
{
    QVERIFY(open(false));
    QVERIFY(addDevice("A"));
    m_database->closeConnection();
    QVERIFY(!m_database->isOpen());
    QVERIFY(!m_database->device("A").valid);
    // The request fails with one error and does not open the database again by itself.
    QCOMPARE(m_errors.size(), 1);

    QVERIFY(m_database->openConnection());
    QVERIFY(m_database->device("A").valid);
}

void DevicesDatabaseTest::readsOnlyTheFileNowOpen()
{
    QVERIFY(open(false));
    QVERIFY(addDevice("A"));
    QVERIFY(m_database->device("A").valid);

    // Another file, as the settings page connects to it, asked with the same statements.
    ConnectionSettings other;
    other.type = ConnectionSettings::Type::Server;
    // With this type the name is the path of the file itself.
    other.name = m_workbench->dataPath() + "/other.db";
    other.save();
    QVERIFY(m_database->openConnection());
    // The same lookup was just answered from the first file. A statement kept from that connection
    // would still find "A".
    QVERIFY(!m_database->device("A").valid);
    QVERIFY(addDevice("B"));
    QVERIFY(m_database->device("B").valid);

    // Default settings lead back to the first file, where "A" was stored.
    QSettings().clear();
    QVERIFY(m_database->openConnection());
    QVERIFY(m_database->device("A").valid);
    QVERIFY(!m_database->device("B").valid);
    // A connection is closed whole, and keeps no descriptor of its file open.
    QStringList open;
    // On Linux each entry here is a link from an open descriptor to its file. The targets are
    // resolved paths, hence the canonical path in the comparison.
    for (const QFileInfo &descriptor : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        open.append(descriptor.symLinkTarget());
    QVERIFY(!open.contains(QFileInfo(other.name).canonicalFilePath()));
    QCOMPARE(m_errors, QStringList());
}

void DevicesDatabaseTest::usesOnlyAHandleOfOurSqlite_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("used");
    QTest::newRow("Qt's driver") << "QSQLITE" << true;
    QTest::newRow("a driver with a SQLite of its own") << OwnSqliteDriver::name << false;
}

void DevicesDatabaseTest::usesOnlyAHandleOfOurSqlite()
{
    QFETCH(QString, driver);
    QFETCH(bool, used);
    // The driver has to be registered before addDatabase() can find it by name.
    OwnSqliteDriver::registerDriver();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driver, "handle");
        database.setDatabaseName(filePath());
        QVERIFY(database.open());
        // Both drivers offer a valid handle, so a refusal below is not just the lack of one.
        QVERIFY(database.driver()->handle().isValid());
        // A handle is only meaningful to the copy of SQLite that made it; passing it to another
        // copy would let that copy misread its memory. handleOf() gives null for such a handle.
        QCOMPARE(SqliteStatement::handleOf(database) != nullptr, used);
    }
    QSqlDatabase::removeDatabase("handle");
}

void DevicesDatabaseTest::answersAsQtsOwnDriver_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariantList>("values");
    // One value for each type that can be bound, including text outside the basic Unicode plane,
    // bytes that begin with a zero and two nulls. The explicit length 2 keeps the zero byte from
    // ending the data.
    QTest::newRow("bound values") << "SELECT ?, ?, ?, ?, ?, ?, ?, ?;"
                                  << QVariantList{42,       qint64(1) << 40,      2.5,       true,
                                                  "東京 🚦", QByteArray("\0x", 2), QString(), QByteArray()};
    QTest::newRow("stored values") << "SELECT * FROM `kinds` WHERE `id`>=?;" << QVariantList{0};
    QTest::newRow("no row") << "SELECT * FROM `kinds` WHERE `id`=?;" << QVariantList{2};
    // The table already holds id 1, so both sides must report the same constraint error.
    QTest::newRow("duplicate key") << "INSERT INTO `kinds` (`id`) VALUES(?);" << QVariantList{1};
    QTest::newRow("syntax error") << "SELEC 1;" << QVariantList{};
    QTest::newRow("unknown table") << "SELECT * FROM `missing`;" << QVariantList{};
    QTest::newRow("two statements") << "SELECT 1; SELECT 2;" << QVariantList{};
    QTest::newRow("too few values") << "SELECT ?, ?;" << QVariantList{1};
}

void DevicesDatabaseTest::answersAsQtsOwnDriver()
{
    QFETCH(QString, statement);
    QFETCH(QVariantList, values);
    ConnectionSettings settings;
    settings.name = filePath();
    SqlConnection ours;
    // open() returns an error object, so "not valid" means that it succeeded.
    QVERIFY(!ours.open(settings, {}).isValid());
    {
        QSqlDatabase theirs = QSqlDatabase::addDatabase("QSQLITE", "theirs");
        theirs.setDatabaseName(filePath());
        QVERIFY(theirs.open());
        QSqlQuery kinds(theirs);
        QVERIFY(kinds.exec("CREATE TABLE `kinds` (`id` INTEGER PRIMARY KEY, `text` TEXT, `real` REAL, "
                           "`blob` BLOB, `null` TEXT);"));
        QVERIFY(kinds.exec("INSERT INTO `kinds` VALUES(1, 'Zürich', -0.5, x'00ff', NULL);"));

        // None of the statements changes the table, so both sides run on the same data even though
        // ours goes first.
        const SqlResult answer = ours.run(statement, values);
        QSqlQuery query(theirs);
        QList<SqlRow> rows;
        // If preparing fails, the rows stay empty and the query keeps the error for the comparison
        // below.
        if (query.prepare(statement)) {
            for (int index = 0; index < values.size(); ++index)
                query.bindValue(index, values[index]);
            for (bool more = query.exec() && query.next(); more; more = query.next()) {
                SqlRow row;
                for (int column = 0; column < query.record().count(); ++column)
                    row.append(query.value(column));
                rows.append(row);
            }
        }
        // QVariant counts numbers of different types as equal, an integer 1 and a real 1.0 for
        // instance, so the types are compared separately.
        const auto typesOf = [](const QList<SqlRow> &rows) {
            QList<int> types;
            for (const SqlRow &row : rows) {
                for (const QVariant &value : row)
                    types.append(value.userType());
            }
            return types;
        };
        QCOMPARE(answer.rows, rows);
        QCOMPARE(typesOf(answer.rows), typesOf(rows));
        QCOMPARE(answer.error.text(), query.lastError().text());
        QCOMPARE(answer.error.nativeErrorCode(), query.lastError().nativeErrorCode());
        QCOMPARE(answer.error.type(), query.lastError().type());
    }
    QSqlDatabase::removeDatabase("theirs");
}

void DevicesDatabaseTest::leavesACorruptFileAlone()
{
    const QByteArray rubbish(5000, 'x');
    QVERIFY(writeFile(filePath(), rubbish));
    QVERIFY(!open(false));
    QVERIFY(!addDevice("A"));
    QVERIFY(m_database->lastError().contains("not a database"));
    // A file that is not a database must be left as it is, byte for byte, not replaced by a new
    // one.
    QCOMPARE(readFile(filePath()), rubbish);

    QFile::remove(filePath());
    QVERIFY(m_database->openConnection());
}

void DevicesDatabaseTest::givesNoRowsOfAHalfReadableFile()
{
    QVERIFY(open(false));
    // Twelve names of 1000 characters come to about 12,000 bytes, so the rows spread over several
    // pages of 4096 bytes.
    for (int index = 0; index < 12; ++index)
        QVERIFY(addDevice(QString::number(index), QString(1000, 'n')));
    m_database->closeConnection();
    constexpr int pageSize = 4096;
    // Overwrites the last page and keeps the file's length. The connection is closed first, so
    // that the rows are on disk and get read anew.
    QVERIFY(writeFile(filePath(), readFile(filePath()).chopped(pageSize) + QByteArray(pageSize, 'x')));

    QVERIFY(m_database->openConnection());
    // The rows on undamaged pages can still be found one at a time.
    QVERIFY(m_database->device("0").valid);
    // Reading the whole table meets the damaged page after some rows have been read. Those are
    // discarded, so that a part is not mistaken for the full list.
    QCOMPARE(m_database->allDevices().size(), 0);
    QVERIFY(m_database->lastError().contains("malformed"));
}

void DevicesDatabaseTest::reportsALockedOrReadOnlyFile()
{
    QVERIFY(open(false));
    QVERIFY(addDevice("A"));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(filePath());
        // An exclusive transaction keeps other connections even from reading. It ends when this
        // connection is closed after the block.
        QVERIFY(other.open() && QSqlQuery(other).exec("BEGIN EXCLUSIVE"));
        QVERIFY(!m_database->device("A").valid);
        QVERIFY(m_database->lastError().contains("locked"));
    }
    QSqlDatabase::removeDatabase("other");
    QVERIFY(m_database->device("A").valid);

    // Permissions do not stop root, but an unknown write version makes the file read-only for everybody.
    constexpr int writeVersionOffset = 18;
    m_database->closeConnection();
    // Replaces a single byte of the header and leaves the rest, so the file can still be read. It
    // is rewritten while no connection has it open.
    QVERIFY(writeFile(filePath(), readFile(filePath()).replace(writeVersionOffset, 1, "\x7f")));
    QVERIFY(m_database->openConnection());
    QVERIFY(!m_database->updateField("A", RecordType::Device, nameField, "New"));
    QVERIFY(m_database->lastError().contains("readonly"));
    // A refused write must not be announced as a change.
    QCOMPARE(m_changed, QStringList());
}

void DevicesDatabaseTest::leavesTheServersTablesAlone()
{
    QVERIFY(open(true));
    // Gives the store a narrower files table, and a second database a table of the same name with
    // a wider column. Reading the type without regard to the database could pick the wrong one.
    QCOMPARE(m_server.run("CREATE DATABASE another; CREATE TABLE another.files (file LONGBLOB); DROP TABLE fleet.files;"
                          "CREATE TABLE fleet.files (id INT, device_id TEXT, file BLOB, file_name TEXT)"),
             "");
    QVERIFY(m_database->openConnection());
    // 65,535 is 2^16 - 1, the limit of a BLOB column: opening has kept the table as found, and the
    // size follows its real type.
    QCOMPARE(m_database->maxFileSize(), 65'535);

    m_server.run("ALTER TABLE fleet.files MODIFY file TEXT");
    // A text column is no place for files, so the answer is 0 together with an error.
    QCOMPARE(m_database->maxFileSize(), 0);
    QCOMPARE(m_errors, {"Could not get data type"});
}

void DevicesDatabaseTest::connectsOnceThePasswordIsRight()
{
    QVERIFY(open(true));
    m_database->passwordStore().setPassword("wrong");
    QVERIFY(!m_database->openConnection());
    QVERIFY(!m_database->isOpen());
    QVERIFY(!addDevice("A"));
    // Two refused calls, but a single entry is expected.
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_database->lastError().contains("Access denied"));

    m_database->passwordStore().setPassword(MariaDbServer::password);
    QVERIFY(m_database->openConnection());
}

void DevicesDatabaseTest::survivesAVanishingServer()
{
    QVERIFY(open(true));
    QVERIFY(addDevice("A"));
    // Cuts the connection from the server's side while the server keeps running. The store is
    // expected to count as open all the same.
    m_server.run("KILL CONNECTION USER vorn");
    QVERIFY(m_database->isOpen());

    m_server.stop();
    QVERIFY(!m_database->updateField("A", RecordType::Device, nameField, "New"));
    QVERIFY(m_database->allDevices().isEmpty());
    QCOMPARE(m_errors.size(), 2);
    QVERIFY(!m_database->isOpen());
    QVERIFY(!m_database->openConnection());

    QVERIFY(m_server.start());
    // A server that comes back is not noticed by itself; openConnection() has to be called.
    QVERIFY(!m_database->isOpen());
    QVERIFY(m_database->openConnection());
    // The name is still the first one, as the update failed while the server was down.
    QCOMPARE(m_database->device("A").name, "Radar");
}

void DevicesDatabaseTest::givesUpOnASilentServer()
{
    QVERIFY(open(true));
    QVERIFY(addDevice("A"));
    // A frozen server keeps its connections but does not answer, so only a time limit can end a
    // request.
    m_server.setFrozen(true);
    // Kept in variables and checked after the server runs again, because a failed QVERIFY returns
    // at once and would leave it frozen.
    const bool foundWhileConnected = m_database->device("A").valid;
    // The first request waits on the existing connection, this one on making a new one; each must
    // give up and report an error.
    const bool foundOnReconnecting = m_database->device("A").valid;
    m_server.setFrozen(false);

    QVERIFY(!foundWhileConnected && !foundOnReconnecting);
    QCOMPARE(m_errors.size(), 2);
    QVERIFY(m_database->device("A").valid);
}

void DevicesDatabaseTest::takesTheNextIdWhenAnotherWorkbenchWasFirst()
{
    QVERIFY(open(true));
    // Their row is unseen while we look for the highest id, and there when we insert.
    QProcess other;
    // Inserts id 1 without committing, prints a word and commits a second later.
    m_server.startClient(other, "BEGIN; INSERT INTO fleet.files VALUES(1, 'B', 'theirs', 'b'); SELECT 'inserted';"
                                "DO SLEEP(1); COMMIT");
    // The printed word shows that their row has been inserted, so addFile() below starts inside
    // that second.
    QVERIFY(other.waitForReadyRead());
    FileRecord ours = {false, 0, "A", "ours", "a"};
    QVERIFY(m_database->addFile(ours));
    QVERIFY(other.waitForFinished());

    // Both started from an empty table and so from id 1. Ours has to give way, try the next one
    // and report the id it really got.
    QCOMPARE(ours.id, 2);
    QCOMPARE(m_server.run("SELECT id, file FROM fleet.files ORDER BY id"), "1\ttheirs\n2\tours");
    // The collision is settled inside addFile() and not reported as an error.
    QCOMPARE(m_errors, QStringList());
}

WORKBENCH_TEST_MAIN(DevicesDatabaseTest)
#include "devicesdatabasetest.moc"
