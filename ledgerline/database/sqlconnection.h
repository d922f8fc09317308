#pragma once

#include "connectionsettings.h"
#include "sqlitestatement.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

#include <memory>
#include <unordered_map>

/// A row's values, in the order of the statement's columns. A vector holds them in one allocation.
using SqlRow = QVector<QVariant>;

/// What a statement gave: all of its rows, or an error and none.
struct SqlResult {
    QList<SqlRow> rows;
    QSqlError error;

    bool succeeded() const { return !error.isValid(); }
    /// Invalid without a row.
    QVariant firstValue() const { return rows.isEmpty() ? QVariant() : rows.first().value(0); }
    bool isDuplicateKey() const;
};

/// A named Qt SQL connection that never waits long for a locked file or a silent server, and that connects anew
/// after it has lost its server. Statements are prepared once and kept while the connection lasts; on SQLite they run
/// on the connection's own handle where the driver allows it. Used on the GUI thread.
class SqlConnection
{
public:
    SqlConnection() = default;
    Q_DISABLE_COPY_MOVE(SqlConnection)
    ~SqlConnection() { close(); }

    /// Replaces the present connection. The settings must name a known driver and type.
    QSqlError open(const ConnectionSettings &settings, const QString &password);
    void close();
    /// False from close() until the next open().
    bool isRegistered() const { return !m_name.isEmpty(); }
    /// Finds out whether the database is still there.
    QSqlError probe();
    /// Binds the values to the statement's placeholders in order.
    SqlResult run(const QString &statement, const QVariantList &values = {});

private:
    /// Finds the handle of a connection that has just been opened.
    bool connect(QSqlDatabase &database);
    /// Before the connection closes: SQLite would not close a connection with statements of its own left.
    void forgetStatements();
    SqlResult runOnHandle(const QString &statement, const QVariantList &values);

    QString m_name;
    /// By their text.
    QHash<QString, QSqlQuery> m_statements;
    /// Null unless the connection is SQLite's and its handle may be used.
    sqlite3 *m_sqlite = nullptr;
    using SqliteStatements = std::unordered_map<QString, std::unique_ptr<SqliteStatement>>;
    SqliteStatements m_sqliteStatements;
    /// The one run last. A map's entries stay where they are while it grows.
    SqliteStatements::value_type *m_lastSqliteStatement = nullptr;
};
