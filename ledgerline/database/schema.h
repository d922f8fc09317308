#pragma once

#include "connectionsettings.h"
#include "interfaces/records.h"

/// The tables of the devices database. Theirs are the only names that are ever written into a statement.
namespace Schema {

struct Column {
    QString name;
    const char *sqliteType;
    const char *mySqlType;
};

/// Over columns that look-ups search by a range, which a primary key does not help with.
struct Index {
    QString name;
    QStringList columns;
};

struct Table {
    RecordType type;
    QString name;
    QList<Column> columns;
    QList<Index> indexes = {};

    bool hasColumn(const QString &name) const { return indexOf(name) >= 0; }
    /// The column's place in the table, or -1.
    int indexOf(const QString &name) const;
    /// The quoted names of all columns, for a SELECT.
    QString columnList() const;
    QString createStatement(ConnectionSettings::Driver driver) const;
    /// Both drivers take the same statement.
    QString createStatement(const Index &index) const;
};

extern const Table files;
extern const Table calendarEvents;
extern const Table devices;
/// In the order of creation.
inline const Table *const tables[] = {&files, &calendarEvents, &devices};

/// Null when there is no such table.
const Table *findTable(RecordType type);
const Table *findTable(const QString &name);

} // namespace Schema
