/*
 * Describes the tables as data and derives the SQL text and the look-ups from it. The order of the
 * columns ties the rest together: columnList() selects in it, indexOf() returns places in it, and
 * DevicesDatabase binds inserted values in it.
 */
#include "schema.h"

#include <algorithm>

namespace Schema {

// Each column has its name, its SQLite type and its MySQL type. A change here does not alter
// tables that exist already, while inserts rely on the same number and order of columns.
const Table files = {
    RecordType::File,
    "files",
    {
        {idField, "INTEGER NOT NULL UNIQUE", "INT NOT NULL"},
        {deviceIdField, "TEXT NOT NULL", "VARCHAR(255) NOT NULL"},
        {fileField, "BLOB", "MEDIUMBLOB NULL"},
        {fileNameField, "TEXT NOT NULL", "TEXT NOT NULL"},
    },
};

const Table calendarEvents = {
    RecordType::CalendarEvent,
    "calendar_events",
    {
        {idField, "INTEGER NOT NULL UNIQUE", "INT NOT NULL"},
        {deviceIdField, "TEXT NOT NULL", "VARCHAR(255) NOT NULL"},
        {timeField, "INTEGER NOT NULL", "BIGINT NOT NULL"},
        {eventField, "TEXT", "TEXT NULL"},
        {completedField, "INTEGER", "TINYINT NULL"},
        {julianDayField, "INTEGER", "INT NULL"},
    },
};

// The id is a VARCHAR for MySQL because a TEXT column cannot be a primary key there without a
// prefix length.
const Table devices = {
    RecordType::Device,
    "devices",
    {
        {idField, "TEXT NOT NULL UNIQUE", "VARCHAR(255) NOT NULL"},
        {nameField, "TEXT", "TEXT NULL"},
        {locationField, "TEXT", "TEXT NULL"},
        {latitudeField, "REAL", "DOUBLE NULL"},
        {longitudeField, "REAL", "DOUBLE NULL"},
        {advancingLaneField, "TEXT", "TEXT NULL"},
        {recedingLaneField, "TEXT", "TEXT NULL"},
    },
    // A map asks for the devices in the area that it shows.
    {{"devices_position", {latitudeField, longitudeField}}},
};

int Table::indexOf(const QString &name) const
{
    const auto found = std::ranges::find(columns, name, &Column::name);
    return found == columns.end() ? -1 : int(found - columns.begin());
}

QString Table::columnList() const
{
    QStringList names;
    for (const Column &column : columns)
        names.append(QString("`%1`").arg(column.name));
    return names.join(',');
}

// Every table needs a column named idField, as it becomes the primary key. insertWithNextId()
// depends on that key to refuse an id that is taken.
QString Table::createStatement(ConnectionSettings::Driver driver) const
{
    const bool mySql = driver == ConnectionSettings::Driver::MySql;
    QStringList definitions;
    for (const Column &column : columns)
        definitions.append(QString("`%1` %2").arg(column.name, mySql ? column.mySqlType : column.sqliteType));
    // A server's own default character set may be unable to hold a name such as "東京".
    return QString("CREATE TABLE `%1` (%2, PRIMARY KEY(`%3`))%4;")
        .arg(name, definitions.join(", "), idField, mySql ? " DEFAULT CHARACTER SET utf8mb4" : "");
}

// The order of the index's columns is kept: devices_position sorts by latitude first and by
// longitude within it.
QString Table::createStatement(const Index &index) const
{
    QStringList names;
    for (const QString &column : index.columns)
        names.append(QString("`%1`").arg(column));
    return QString("CREATE INDEX `%1` ON `%2` (%3);").arg(index.name, name, names.join(", "));
}

const Table *findTable(RecordType type)
{
    // The array holds pointers, and the projection reads the member through them, so what is found
    // is itself a pointer to a table.
    const auto found = std::ranges::find(tables, type, &Table::type);
    return found == std::end(tables) ? nullptr : *found;
}

const Table *findTable(const QString &name)
{
    const auto found = std::ranges::find(tables, name, &Table::name);
    return found == std::end(tables) ? nullptr : *found;
}

} // namespace Schema
