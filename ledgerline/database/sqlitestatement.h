#pragma once

#include <QSqlError>
#include <QVariant>

#include <memory>

class QSqlDatabase;
struct SqlResult;
struct sqlite3;
struct sqlite3_stmt;

/// A statement prepared on a SQLite connection's own handle. It binds and reads values as Qt's driver does, but
/// without the work that the driver repeats on every execution: a look-up by key is mostly SQLite's own locking and
/// file checks, and this keeps the rest small. Used on the thread of its connection, which must outlive it.
class SqliteStatement
{
public:
    /// The handle of an open SQLite connection, or null when the connection is another driver's, or when its driver
    /// brings a SQLite library of its own: a statement of one copy of the library on a connection of another would
    /// corrupt both.
    static sqlite3 *handleOf(const QSqlDatabase &database);
    /// Null, and the error, when the text is not one statement that SQLite can compile.
    static std::unique_ptr<SqliteStatement> prepare(sqlite3 *connection, const QString &text, QSqlError &error);

    Q_DISABLE_COPY_MOVE(SqliteStatement)
    ~SqliteStatement();

    /// Binds the values to the placeholders in order and reads every row. The statement is reset before it returns,
    /// so that it keeps no lock on the file.
    SqlResult run(const QVariantList &values);

private:
    SqliteStatement(sqlite3 *connection, sqlite3_stmt *statement);
    QSqlError error(const char *description, QSqlError::ErrorType type, int code) const;

    sqlite3 *m_connection;
    sqlite3_stmt *m_statement;
};
