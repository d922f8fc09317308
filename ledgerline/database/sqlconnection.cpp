#include "sqlconnection.h"

#include "ledgerline/logging.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr char sqliteDriver[] = "QSQLITE";
constexpr char mySqlDriver[] = "QMYSQL";

// The user interface stands still while a statement waits.
constexpr std::chrono::milliseconds lockedFileTimeout = 2s;
constexpr std::chrono::seconds serverTimeout = 4s;
/// Holds the devices table and its indexes at a hundred thousand devices.
constexpr int sqliteCacheKiB = 16 * 1024;
/// More than the statements that the database's operations make.
constexpr int maxKeptStatements = 256;

// The drivers' native error codes.
constexpr char sqliteConstraint[] = "19";
constexpr char mySqlDuplicateEntry[] = "1062";
constexpr char mySqlServerGone[] = "2006";
constexpr char mySqlServerLost[] = "2013";

bool isConnectionLost(const QSqlError &error)
{
    return error.nativeErrorCode() == mySqlServerGone || error.nativeErrorCode() == mySqlServerLost;
}

QString connectOptions(ConnectionSettings::Driver driver)
{
    if (driver == ConnectionSettings::Driver::Sqlite)
        return QString("QSQLITE_BUSY_TIMEOUT=%1").arg(lockedFileTimeout.count());
    return QString("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
        .arg(serverTimeout.count());
}

bool openDatabase(QSqlDatabase &database)
{
    if (!database.open())
        return false;
    // The driver settles for a UTF-8 of three bytes, which has no room for the rarer characters.
    if (database.driverName() == mySqlDriver)
        QSqlQuery(database).exec("SET NAMES utf8mb4;");
    // Look-ups by identifier land all over the table; with SQLite's few default pages most of them read the disk.
    // The setting lasts for the connection and leaves the file as it is.
    if (database.driverName() == sqliteDriver)
        QSqlQuery(database).exec(QString("PRAGMA cache_size=-%1;").arg(sqliteCacheKiB));
    return true;
}

SqlResult execute(QSqlQuery &query, const QVariantList &values)
{
    for (int index = 0; index < values.size(); ++index)
        query.bindValue(index, values[index]);
    QList<SqlRow> rows;
    if (query.exec() && query.isSelect()) {
        // Asked before the first row, the record names the columns without copying any values.
        const int columns = query.record().count();
        while (query.next()) {
            SqlRow row;
            row.reserve(columns);
            for (int column = 0; column < columns; ++column)
                row.append(query.value(column));
            rows.append(std::move(row));
        }
    }
    // Reading can fail half-way, at a damaged page of the file.
    const QSqlError error = query.lastError();
    // A statement left open would keep other workbenches from writing to the file.
    query.finish();
    if (error.isValid())
        return {{}, error};
    return {std::move(rows), {}};
}

} // namespace

bool SqlResult::isDuplicateKey() const
{
    return error.nativeErrorCode() == sqliteConstraint || error.nativeErrorCode() == mySqlDuplicateEntry;
}

QSqlError SqlConnection::open(const ConnectionSettings &settings, const QString &password)
{
    close();
    m_name = settings.type == ConnectionSettings::Type::Local ? "local_devices" : "server_devices";
    QSqlDatabase database = QSqlDatabase::addDatabase(
        settings.driver == ConnectionSettings::Driver::Sqlite ? sqliteDriver : mySqlDriver, m_name);
    database.setDatabaseName(settings.name);
    database.setHostName(settings.host);
    database.setPort(settings.port.value_or(0));
    database.setUserName(settings.user);
    database.setPassword(password);
    database.setConnectOptions(connectOptions(settings.driver));
    return connect(database) ? QSqlError() : database.lastError();
}

bool SqlConnection::connect(QSqlDatabase &database)
{
    if (!openDatabase(database))
        return false;
    m_sqlite = SqliteStatement::handleOf(database);
    return true;
}

void SqlConnection::forgetStatements()
{
    m_lastSqliteStatement = nullptr;
    m_sqliteStatements.clear();
    m_sqlite = nullptr;
    m_statements.clear();
}

void SqlConnection::close()
{
    if (!isRegistered())
        return;
    qCDebug(ledgerlineLog) << "SqlConnection::close" << m_name;
    forgetStatements();
    QSqlDatabase::removeDatabase(std::exchange(m_name, {}));
}

QSqlError SqlConnection::probe()
{
    const QString statement = "SELECT 1;";
    const QSqlError error = run(statement).error;
    // A server that has merely dropped an idle connection takes a new one.
    return isConnectionLost(error) ? run(statement).error : error;
}

SqlResult SqlConnection::run(const QString &statement, const QVariantList &values)
{
    QSqlDatabase database = QSqlDatabase::database(m_name, false);
    if (!database.isOpen()) {
        // Statements are prepared for one connection.
        forgetStatements();
        if (!connect(database))
            return {{}, database.lastError()};
    }
    if (m_sqlite)
        return runOnHandle(statement, values);

    auto kept = m_statements.find(statement);
    if (kept == m_statements.end()) {
        QSqlQuery query(database);
        query.setForwardOnly(true);
        if (!query.prepare(statement)) {
            if (isConnectionLost(query.lastError()))
                database.close();
            return {{}, query.lastError()};
        }
        // Statements that name their values in the text, such as a list of identifiers, are not worth keeping.
        if (m_statements.size() >= maxKeptStatements) {
            const SqlResult result = execute(query, values);
            if (isConnectionLost(result.error))
                database.close();
            return result;
        }
        kept = m_statements.insert(statement, query);
    }
    const SqlResult result = execute(*kept, values);
    if (isConnectionLost(result.error)) {
        forgetStatements();
        database.close();
    }
    return result;
}

SqlResult SqlConnection::runOnHandle(const QString &statement, const QVariantList &values)
{
    // Look-ups come in runs of one statement, as a map's pins are read, and the caller's text is mostly the very one
    // that was kept. The same characters in memory, which the kept text holds, are the same text, known without
    // hashing all of it.
    if (m_lastSqliteStatement && m_lastSqliteStatement->first.constData() == statement.constData()
        && m_lastSqliteStatement->first.size() == statement.size())
        return m_lastSqliteStatement->second->run(values);

    auto kept = m_sqliteStatements.find(statement);
    if (kept == m_sqliteStatements.end()) {
        QSqlError error;
        std::unique_ptr<SqliteStatement> prepared = SqliteStatement::prepare(m_sqlite, statement, error);
        if (!prepared)
            return {{}, error};
        if (m_sqliteStatements.size() >= maxKeptStatements)
            return prepared->run(values);
        kept = m_sqliteStatements.emplace(statement, std::move(prepared)).first;
    }
    m_lastSqliteStatement = &*kept;
    return kept->second->run(values);
}
