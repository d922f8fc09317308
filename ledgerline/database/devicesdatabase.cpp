/*
 * Reads and writes the files, calendar events and devices tables over one SqlConnection.
 * openConnection() settles the driver, opens the connection and makes missing tables. After that,
 * operations check their arguments with the require helpers, build a statement from Schema's names
 * and pass it to Private::run(), which reports failures; select() then turns the rows into records
 * by way of Row. A failure comes back as an empty, false or zero result, with the cause in
 * lastError(). When opening fails in the database or its file, operations that go through the
 * helpers stay mute until a later attempt succeeds.
 */
#include "devicesdatabase.h"

#include "interfaces/componentid.h"
#include "interfaces/host/icore.h"
#include "interfaces/idevice.h"
#include "ledgerline/logging.h"
#include "passwordstore.h"
#include "platform/plexium/applicationservices.h"
#include "schema.h"
#include "sqlconnection.h"

#include <QDir>

using Driver = ConnectionSettings::Driver;
using Type = ConnectionSettings::Type;

namespace {

// Negative, because maxFileSize() already returns 0 when it cannot find out the size.
constexpr qint64 noSizeLimit = -1;
// The most bytes that each MySQL blob type holds, from 2^8-1 to 2^32-1, which is why the values
// need 64 bits. The keys are in upper case because maxFileSize() converts the server's answer to
// that before the look-up.
const QMap<QString, qint64> blobSizes = {
    {"TINYBLOB", 255}, {"BLOB", 65'535}, {"MEDIUMBLOB", 16'777'215}, {"LONGBLOB", 4'294'967'295}};

/// How often an add tries for the next id, which another workbench may take first.
constexpr int idAttempts = 10;

/// A row of a SELECT over all of a table's columns, whose values are found by their column's name or place.
class Row
{
public:
    // The values must stand in the order of the table's columns. selectStatement() sees to that by
    // naming the columns with columnList().
    Row(const Schema::Table &table, const SqlRow &values)
        : m_table(table)
        , m_values(values)
    {}

    // An unknown column has the place -1 and so gives the null value, which the converters below
    // turn into 0, false or an empty string.
    const QVariant &value(const QString &column) const { return value(m_table.indexOf(column)); }
    /// Null for a place outside the row.
    const QVariant &value(int place) const
    {
        // Static because a reference to it is returned and has to stay valid after the call.
        static const QVariant none;
        return place >= 0 && place < m_values.size() ? m_values[place] : none;
    }

private:
    // Both members are references, so a Row must not outlive the table or the result that it reads
    // from.
    const Schema::Table &m_table;
    const SqlRow &m_values;
};

FileRecord toFile(const Row &row)
{
    return {
        .valid = true,
        .id = row.value(idField).toInt(),
        .device_id = row.value(deviceIdField).toString(),
        .file = row.value(fileField).toByteArray(),
        .file_name = row.value(fileNameField).toString(),
    };
}

CalendarEventRecord toCalendarEvent(const Row &row)
{
    return {
        .valid = true,
        .id = row.value(idField).toInt(),
        .device_id = row.value(deviceIdField).toString(),
        .time = row.value(timeField).toLongLong(),
        .event = row.value(eventField).toString(),
        .completed = row.value(completedField).toBool(),
        .julian_day = row.value(julianDayField).toInt(),
    };
}

DeviceRecord toDevice(const Row &row)
{
    // Found once: a map looks up a device for each of its pins.
    static const int id = Schema::devices.indexOf(idField);
    static const int name = Schema::devices.indexOf(nameField);
    static const int location = Schema::devices.indexOf(locationField);
    static const int latitude = Schema::devices.indexOf(latitudeField);
    static const int longitude = Schema::devices.indexOf(longitudeField);
    static const int advancingLane = Schema::devices.indexOf(advancingLaneField);
    static const int recedingLane = Schema::devices.indexOf(recedingLaneField);
    return {
        .valid = true,
        .id = row.value(id).toString(),
        .name = row.value(name).toString(),
        .location = row.value(location).toString(),
        .latitude = row.value(latitude).toDouble(),
        .longitude = row.value(longitude).toDouble(),
        .advancing_lane = row.value(advancingLane).toString(),
        .receding_lane = row.value(recedingLane).toString(),
    };
}

// For example, a count of 3 gives "?, ?, ?".
QString placeholders(int count)
{
    return QStringList(QVector<QString>(count, "?").toList()).join(", ");
}

// Starts with a space because it is appended directly to what comes before it. The value is bound
// later, so one text serves for all values.
QString whereEqual(const QString &column)
{
    return QString(" WHERE `%1`=?").arg(column);
}

// An empty condition selects all rows. This form of arg() fills every marker in one pass, so a
// percent sign within an argument is not taken for another marker.
QString selectStatement(const Schema::Table &table, const QString &where = {})
{
    return QString("SELECT %1 FROM `%2`%3;").arg(table.columnList(), table.name, where);
}

// The statement names no columns, so the values bound to it must match the table's columns in
// number and order. For files these are four: id, device id, content and file name.
QString insertStatement(const Schema::Table &table)
{
    return QString("INSERT INTO `%1` VALUES(%2);").arg(table.name, placeholders(table.columns.size()));
}

// The new value is bound first and the key second, as in updateField(), which passes {value, id}.
QString updateStatement(const Schema::Table &table, const QString &column, const QString &keyColumn)
{
    return QString("UPDATE `%1` SET `%2`=?%3;").arg(table.name, column, whereEqual(keyColumn));
}

} // namespace

struct DevicesDatabase::Private {
    explicit Private(DevicesDatabase *q)
        : q(q)
    {}

    /// Both return false, for the caller to pass on.
    bool fail(QString error);
    bool failToOpen(const QString &error);

    bool openLocal();
    bool openServer(const ConnectionSettings &settings, const QString &password);
    bool open(const ConnectionSettings &settings, const QString &password);
    SqlResult ensureTable(const Schema::Table &table);

    /// False when the condition does not hold, which is reported, or when the database could not be opened.
    bool require(bool condition, const QString &error) { return !failed && (condition || fail(error)); }
    /// Every operation asks, so its text is made only for a failure.
    bool requireDriver() { return !failed && (driver.has_value() || fail(tr("No driver selected"))); }
    bool requireDevice(IDevice *device) { return require(device, tr("Device not initialised")); }
    bool requireDeviceId(const QString &id) { return require(!id.isEmpty(), tr("Invalid device ID")); }
    // A count of 0 would lead to "IN ()", which MySQL rejects as a syntax error.
    bool requireIds(int count) { return require(count > 0, tr("Empty list of IDs")); }
    // A column name cannot be bound to a ?, so it goes into the statement as text. Names that are
    // not in the schema are turned away here first.
    bool requireColumn(const Schema::Table &table, const QString &column)
    {
        return require(table.hasColumn(column), tr("Invalid column name"));
    }

    /// Empty after a failure, which is reported.
    std::optional<SqlResult> run(const QString &statement, const QVariantList &values = {});
    /// Inserts the values behind the table's highest id plus one, and returns that id.
    std::optional<int> insertWithNextId(const Schema::Table &table, const QVariantList &values);

    /// The statement is a selectStatement() of the table.
    template <typename Record>
    QList<Record> select(const Schema::Table &table, Record (*toRecord)(const Row &), const QString &statement,
                         const QVariantList &values = {})
    {
        // A failed run gives an empty list, just as a query without matches does. The result has
        // to live through the loop, because each Row refers to values inside it.
        const auto result = run(statement, values);
        QList<Record> records;
        if (result) {
            for (const SqlRow &values : result->rows)
                records.append(toRecord(Row(table, values)));
        }
        return records;
    }

    // Needed to emit the signals and to call maxValue(). It owns this struct, so the pointer stays
    // valid.
    DevicesDatabase *q;
    PasswordStore passwords;
    SqlConnection connection;
    // Empty until openConnection() has read a known driver. It is set before the connection is
    // opened, because openLocal(), openServer() and ensureTable() choose by it.
    std::optional<Driver> driver;
    /// The latest attempt to open failed. Operations then report nothing, so that the last error keeps the cause.
    bool failed = false;
    QString lastError;
};

// The text is taken by value because the signal's parameter is a non-const reference. A slot that
// writes to it changes this copy and not lastError, which is set first so that a slot asking
// lastError() already gets the new text.
bool DevicesDatabase::Private::fail(QString error)
{
    lastError = error;
    emit q->lastErrorChanged(error);
    return false;
}

bool DevicesDatabase::Private::failToOpen(const QString &error)
{
    qCDebug(ledgerlineLog) << "DevicesDatabase::openConnection" << error;
    return fail(error);
}

bool DevicesDatabase::Private::openLocal()
{
    const auto *core = PX::getObject<ICore>();
    if (!core)
        return failToOpen(tr("Could not get storage location"));

    // Starts from defaults, so a host, port or user left in the stored settings has no effect on a
    // local database.
    ConnectionSettings local;
    local.driver = *driver;
    local.name = QDir::toNativeSeparators(QString("%1/%2/devices.db").arg(core->dataPath(), ComponentId::ledgerline));
    // Opening for reading and writing creates a missing file and shows whether it can be written.
    // The temporary QFile closes it again before the database is opened. The folder must exist
    // already, since QFile does not create one.
    if (!QFile(local.name).open(QIODevice::ReadWrite))
        return failToOpen(tr("Could not open/create database file"));
    return open(local, {});
}

bool DevicesDatabase::Private::openServer(const ConnectionSettings &settings, const QString &password)
{
    // Without a name SQLite would make a temporary database, and lose every record at exit.
    if (driver == Driver::Sqlite && settings.name.isEmpty())
        return failToOpen(tr("Could not open/create database file"));
    return open(settings, password);
}

bool DevicesDatabase::Private::open(const ConnectionSettings &settings, const QString &password)
{
    if (const QSqlError error = connection.open(settings, password); error.isValid())
        return failToOpen(error.text());
    // One table that can be neither found nor made fails the whole opening, so after a success the
    // operations may count on all of them.
    for (const Schema::Table *table : Schema::tables) {
        if (const SqlResult result = ensureTable(*table); !result.succeeded())
            return failToOpen(result.error.text());
    }
    return true;
}

// Talks to the connection directly and not through run(): while reopening, the failed flag may
// still be set from the attempt before, and run() would then refuse every statement.
SqlResult DevicesDatabase::Private::ensureTable(const Schema::Table &table)
{
    // Asking first lets an account without the right to create tables use those that exist.
    const SqlResult found = connection.run(
        driver == Driver::Sqlite
            ? "SELECT name FROM sqlite_master WHERE type='table' AND name=?;"
            : "SELECT table_name FROM information_schema.tables WHERE table_schema=DATABASE() AND table_name=?;",
        {table.name});
    // The table is created only when the query succeeded and found nothing. Otherwise the query's
    // own result is passed on, so made holds the error of whichever statement ran last.
    const SqlResult made =
        found.succeeded() && found.rows.isEmpty() ? connection.run(table.createStatement(*driver)) : found;
    if (!made.succeeded())
        return made;
    // Tables made before an index was added get it now. Without it look-ups are slower, but no less right, so an
    // account that may not make indexes still uses the database.
    for (const Schema::Index &index : table.indexes) {
        // Both statements take the table and then the index, so one list of values serves either.
        // MySQL returns a row for each column of an index, two for devices_position, so the test
        // below is for no rows and not for exactly one.
        const SqlResult exists = connection.run(
            driver == Driver::Sqlite ? "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? AND name=?;"
                                     : "SELECT index_name FROM information_schema.statistics "
                                       "WHERE table_schema=DATABASE() AND table_name=? AND index_name=?;",
            {table.name, index.name});
        if (exists.succeeded() && exists.rows.isEmpty()) {
            const SqlResult created = connection.run(table.createStatement(index));
            if (!created.succeeded())
                qCDebug(ledgerlineLog) << "ensureTable" << index.name << created.error.text();
        }
    }
    return made;
}

// When this returns nothing, the error has been reported already or the opening had failed, so
// callers just pass the failure on.
std::optional<SqlResult> DevicesDatabase::Private::run(const QString &statement, const QVariantList &values)
{
    if (!requireDriver())
        return {};
    SqlResult result = connection.run(statement, values);
    // The error's text is made only for a failure.
    if (!result.succeeded()) {
        fail(result.error.text());
        return {};
    }
    return result;
}

std::optional<int> DevicesDatabase::Private::insertWithNextId(const Schema::Table &table, const QVariantList &values)
{
    // Reading the highest id and inserting are separate statements, so two workbenches can arrive
    // at the same id. The primary key then refuses the later one. With a highest id of 7 both try
    // 8; the loser reads 8 on its next round and tries 9.
    for (int attempt = 1;; ++attempt) {
        const QVariant highest = q->maxValue(idField, table.name);
        // maxValue() returns an invalid value after a failure, which ends the add. A null that is
        // valid counts as 0, so ids start at 1.
        if (!highest.isValid())
            return {};
        const int id = highest.toInt() + 1;
        // run() would report a duplicate key at once, although the next round may get past it. Its
        // check of the driver has already been made within maxValue().
        const SqlResult result = connection.run(insertStatement(table), QVariantList{id} + values);
        if (result.succeeded())
            return id;
        // A duplicate on attempts 1 to 9 passes silently and the loop goes round. A duplicate on
        // attempt 10, or a different error on any attempt, is reported and ends it.
        if (!require(result.isDuplicateKey() && attempt < idAttempts, result.error.text()))
            return {};
    }
}

DevicesDatabase::DevicesDatabase(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
    // Nobody can be connected to lastErrorChanged() yet, so whoever creates the object has to ask
    // for a failure afterwards.
    openConnection();
}

// Defaulted here and not in the header, because unique_ptr can delete Private only where its
// definition is known.
DevicesDatabase::~DevicesDatabase() = default;

bool DevicesDatabase::openConnection()
{
    const auto settings = ConnectionSettings::load();
    if (settings.driver != Driver::Sqlite && settings.driver != Driver::MySql)
        return d->failToOpen(tr("No driver selected"));
    d->driver = settings.driver;
    if (settings.type != Type::Local && settings.type != Type::Server)
        return d->failToOpen(tr("No connection type selected"));

    // Reading the password may wait in an event loop, during which other events of this thread can
    // call this object. Closing only after the wait leaves them the earlier connection until then.
    const QString password = settings.needsPassword() ? d->passwords.password() : QString();
    closeConnection();
    d->failed = !(settings.type == Type::Local ? d->openLocal() : d->openServer(settings, password));
    return !d->failed;
}

void DevicesDatabase::closeConnection()
{
    d->connection.close();
}

PasswordStore &DevicesDatabase::passwordStore()
{
    return d->passwords;
}

bool DevicesDatabase::isOpen()
{
    // After a failed opening no probe is sent, so lastError() keeps the reason for that failure.
    if (d->failed || !d->connection.isRegistered())
        return false;
    const QSqlError error = d->connection.probe();
    if (error.isValid()) {
        // Stored without fail(), so no signal is emitted, and a slot of lastErrorChanged() can
        // call isOpen() without setting itself off again.
        d->lastError = error.text();
        qCDebug(ledgerlineLog) << "DevicesDatabase::isOpen" << d->lastError;
    }
    return !error.isValid();
}

QString DevicesDatabase::lastError() const
{
    return d->lastError;
}

bool DevicesDatabase::updateField(const QVariant &id, RecordType type, const QString &column, const QVariant &value)
{
    const Schema::Table *table = Schema::findTable(type);
    // The order matters: the table is dereferenced only after the first check has ruled out null,
    // and the statement is built only for a known column. Success means that the statement ran,
    // even if no row had this id.
    if (!d->require(table, tr("Invalid record type")) || !d->requireColumn(*table, column)
        || !d->run(updateStatement(*table, column, idField), {value, id}))
        return false;

    if (type == RecordType::Device) {
        // A named copy, because the signal takes a non-const reference.
        QString deviceId = id.toString();
        emit deviceRecordChanged(deviceId);
    }
    return true;
}

QVariant DevicesDatabase::maxValue(const QString &column, const QString &table)
{
    const Schema::Table *known = Schema::findTable(table);
    if (!d->require(known, tr("Invalid table name")) || !d->requireColumn(*known, column))
        return {};
    const auto result = d->run(QString("SELECT MAX(`%1`) FROM `%2`;").arg(column, table));
    return result ? result->firstValue() : QVariant();
}

qint64 DevicesDatabase::maxFileSize()
{
    // Comes before requireDriver(), so SQLite gets its answer even after a failed opening.
    if (d->driver == Driver::Sqlite)
        return noSizeLimit;
    if (!d->requireDriver())
        return 0;

    // Asks the server for the column's actual type, because ensureTable() uses an existing table
    // as it is, and its blob type may differ from the one in Schema.
    const SqlResult result = d->connection.run("SELECT data_type FROM information_schema.columns "
                                               "WHERE table_schema=DATABASE() AND table_name=? AND column_name=?;",
                                               {Schema::files.name, fileField});
    if (!result.succeeded()) {
        d->lastError = result.error.text();
        qCDebug(ledgerlineLog) << "DevicesDatabase::maxFileSize" << d->lastError;
    }
    // For example, "mediumblob" becomes "MEDIUMBLOB" and gives 16,777,215. The text is empty if
    // the query failed or found no such column.
    const QString type = result.firstValue().toString().toUpper();
    if (!type.isEmpty() && !blobSizes.contains(type))
        d->fail(tr("Could not get data type"));
    // A type that is not in the map, the empty one included, gives 0.
    return blobSizes.value(type);
}

FileRecord DevicesDatabase::file(int id)
{
    static const QString statement = selectStatement(Schema::files, whereEqual(idField));
    // With no matching row the list is empty, and value(0) then returns a default-constructed
    // record where first() would need an element.
    return d->select(Schema::files, toFile, statement, {id}).value(0);
}

QList<FileRecord> DevicesDatabase::files(IDevice *device)
{
    // Has to precede device->deviceId() below, since it is what stops a null device.
    if (!d->requireDevice(device))
        return {};
    static const QString statement = selectStatement(Schema::files, whereEqual(deviceIdField));
    return d->select(Schema::files, toFile, statement, {device->deviceId()});
}

bool DevicesDatabase::addFile(FileRecord &record)
{
    if (!d->requireDeviceId(record.device_id))
        return false;
    const auto id = d->insertWithNextId(Schema::files, {record.device_id, record.file, record.file_name});
    // The caller's record gets its new id only once the row exists; after a failure it is
    // unchanged.
    if (id)
        record.id = *id;
    return id.has_value();
}

bool DevicesDatabase::removeFile(int id)
{
    // True as soon as the statement has run, also when there was no file with this id.
    return d->run(QString("DELETE FROM `%1`%2;").arg(Schema::files.name, whereEqual(idField)), {id}).has_value();
}

CalendarEventRecord DevicesDatabase::calendarEvent(int id)
{
    static const QString statement = selectStatement(Schema::calendarEvents, whereEqual(idField));
    return d->select(Schema::calendarEvents, toCalendarEvent, statement, {id}).value(0);
}

QList<CalendarEventRecord> DevicesDatabase::calendarEventsBetween(int fromJulianDay, int toJulianDay)
{
    // The end day is excluded: from 100 to 107 covers the seven days 100 to 106, and adjoining
    // ranges share no event. Equal bounds find nothing.
    static const QString statement =
        selectStatement(Schema::calendarEvents, QString(" WHERE `%1`>=? AND `%1`<?").arg(julianDayField));
    return d->select(Schema::calendarEvents, toCalendarEvent, statement, {fromJulianDay, toJulianDay});
}

QList<CalendarEventRecord> DevicesDatabase::calendarEventsOnDay(int julianDay)
{
    static const QString statement = selectStatement(Schema::calendarEvents, whereEqual(julianDayField));
    return d->select(Schema::calendarEvents, toCalendarEvent, statement, {julianDay});
}

int DevicesDatabase::calendarEventCount(IDevice *device, int julianDay)
{
    if (!d->requireDevice(device))
        return 0;
    const QString statement = QString("SELECT COUNT(`%1`) FROM `%2` WHERE `%3`=? AND `%4`=?;")
                                  .arg(idField, Schema::calendarEvents.name, julianDayField, deviceIdField);
    const auto result = d->run(statement, {julianDay, device->deviceId()});
    // A failed query also counts as 0, so the number alone does not tell an error from a day
    // without events.
    return result ? result->firstValue().toInt() : 0;
}

bool DevicesDatabase::setCompleted(int julianDay, bool completed)
{
    // The day is the only condition, so this changes the events of all devices on that day.
    const QString statement = updateStatement(Schema::calendarEvents, completedField, julianDayField);
    return d->run(statement, {completed, julianDay}).has_value();
}

bool DevicesDatabase::addCalendarEvent(CalendarEventRecord &record)
{
    if (!d->requireDeviceId(record.device_id))
        return false;
    const auto id = d->insertWithNextId(
        Schema::calendarEvents, {record.device_id, record.time, record.event, record.completed, record.julian_day});
    if (id) {
        record.id = *id;
        record.valid = true;
    }
    return id.has_value();
}

bool DevicesDatabase::removeCalendarEvents(const QSet<int> &ids)
{
    QStringList numbers;
    // Numbers are written into the text directly, as integers consist of nothing but digits and a
    // sign. The ids 3 and 5 give "IN (3,5)", in whichever order the set yields them.
    for (int id : ids)
        numbers.append(QString::number(id));
    const QString statement =
        QString("DELETE FROM `%1` WHERE `%2` IN (%3);").arg(Schema::calendarEvents.name, idField, numbers.join(','));
    // The check for an empty set comes first, so the statement built from one is never run.
    return d->requireIds(ids.size()) && d->run(statement);
}

DeviceRecord DevicesDatabase::device(const QString &id)
{
    static const QString statement = selectStatement(Schema::devices, whereEqual(idField));
    const auto result = d->run(statement, {id});
    // Leaves before the requested id is copied into the record, so an unknown device comes back
    // without it.
    if (!result || result->rows.isEmpty())
        return {};
    DeviceRecord record = toDevice(Row(Schema::devices, result->rows.first()));
    // A server may match identifiers without regard to case.
    record.id = id;
    return record;
}

DeviceRecord DevicesDatabase::deviceFor(IDevice *device)
{
    // The parameter hides the method of the same name, hence this->.
    return d->requireDevice(device) ? this->device(device->deviceId()) : DeviceRecord();
}

QList<DeviceRecord> DevicesDatabase::devices(const QStringList &ids)
{
    if (!d->requireIds(ids.size()))
        return {};
    // Not static like the other statements, because the number of placeholders changes with the
    // number of ids.
    const QString where = QString(" WHERE `%1` IN (%2)").arg(idField, placeholders(ids.size()));
    // Rows come in the database's order, and an id without a row is simply absent, so callers must
    // match the records by id and not by place.
    return d->select(Schema::devices, toDevice, selectStatement(Schema::devices, where),
                     QVariantList(ids.begin(), ids.end()));
}

QList<DeviceRecord> DevicesDatabase::allDevices()
{
    static const QString statement = selectStatement(Schema::devices);
    return d->select(Schema::devices, toDevice, statement);
}

QList<DeviceRecord> DevicesDatabase::devicesInArea(const QRectF &area, int maxCount)
{
    // SQLite takes a negative LIMIT as no limit at all, so such a count must not reach the
    // statement.
    if (!d->require(maxCount > 0, tr("Invalid number of records")))
        return {};
    // BETWEEN matches nothing when its lower bound is the greater one. A rectangle with top 50 and
    // height -2 becomes one from 48 to 50.
    const QRectF box = area.normalized();
    static const QString statement = selectStatement(
        Schema::devices,
        QString(" WHERE `%1` BETWEEN ? AND ? AND `%2` BETWEEN ? AND ? LIMIT ?").arg(latitudeField, longitudeField));
    // Latitude runs along the rectangle's y axis and longitude along x. Without an ORDER BY, the
    // database decides which devices are returned when the area holds more than maxCount.
    return d->select(Schema::devices, toDevice, statement,
                     {box.top(), box.bottom(), box.left(), box.right(), maxCount});
}

bool DevicesDatabase::addDevice(DeviceRecord &record)
{
    const QString none;
    // Of the record, only the id and name are stored; the other columns start with blank texts and
    // zero coordinates, in the order of Schema::devices. An id that is already taken violates the
    // primary key and is reported by run().
    return d->requireDeviceId(record.id)
           && d->run(insertStatement(Schema::devices), {record.id, record.name, none, 0.0, 0.0, none, none});
}
