#include "sqlitestatement.h"

#include "ledgerline/logging.h"
#include "sqlconnection.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVarLengthArray>

#include <dlfcn.h>
#include <sqlite3.h>

namespace {

/// Qt's driver names its errors so; the same words keep the reports as they were.
QString driverText(const char *text)
{
    return QCoreApplication::translate("QSQLiteResult", text);
}

/// Asks the dynamic linker which SQLite the driver's plug-in calls. A plug-in with a copy of its own either keeps it
/// hidden or has it first, so only a plug-in that calls the very library of this program finds our function.
bool sharesOurLibrary(const QSqlDriver *driver)
{
    Dl_info plugin;
    if (!dladdr(driver->metaObject(), &plugin) || !plugin.dli_fname)
        return false;
    void *library = dlopen(plugin.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    const bool shared = dlsym(library, "sqlite3_step") == reinterpret_cast<void *>(&sqlite3_step);
    dlclose(library);
    return shared;
}

/// As Qt's driver reads a column, which the rest of the database's code expects.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return QByteArray(data, sqlite3_column_bytes(statement, column));
    }
    case SQLITE_NULL:
        return QVariant(QVariant::String);
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}

/// Texts in UTF-8, kept until the statement has run.
using Texts = QVarLengthArray<QByteArray, 4>;

/// As Qt's driver binds a value. SQLite copies none: the values and their texts outlive the statement's run.
int bind(sqlite3_stmt *statement, int place, const QVariant &value, Texts &texts)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, place);
    switch (value.userType()) {
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, place, bytes->constData(), bytes->size(), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, place, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, place, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, place, value.toLongLong());
    default: {
        // A moved array keeps its bytes where they are.
        texts.append(value.toString().toUtf8());
        return sqlite3_bind_text(statement, place, texts.last().constData(), texts.last().size(), SQLITE_STATIC);
    }
    }
}

} // namespace

sqlite3 *SqliteStatement::handleOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    if (!database.isOpen() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    if (!sharesOurLibrary(database.driver())) {
        qCDebug(ledgerlineLog) << "SqliteStatement: the driver has a SQLite library of its own";
        return nullptr;
    }
    return *static_cast<sqlite3 *const *>(handle.constData());
}

std::unique_ptr<SqliteStatement> SqliteStatement::prepare(sqlite3 *connection, const QString &text, QSqlError &error)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *rest = nullptr;
    // The length with the terminating zero spares SQLite a copy of the text.
    const int result =
        sqlite3_prepare_v3(connection, utf8.constData(), utf8.size() + 1, SQLITE_PREPARE_PERSISTENT, &statement, &rest);
    // Kept before the checks, so that a statement that fails them is finalized too.
    std::unique_ptr<SqliteStatement> prepared(new SqliteStatement(connection, statement));
    if (result != SQLITE_OK || !statement) {
        error = QSqlError(driverText("Unable to execute statement"), QString::fromUtf8(sqlite3_errmsg(connection)),
                          QSqlError::StatementError, QString::number(result != SQLITE_OK ? result : SQLITE_MISUSE));
        return nullptr;
    }
    if (!QByteArray(rest).trimmed().isEmpty()) {
        // With SQLite's message of the moment, as the driver reports it.
        error = QSqlError(driverText("Unable to execute multiple statements at a time"),
                          QString::fromUtf8(sqlite3_errmsg(connection)), QSqlError::StatementError,
                          QString::number(SQLITE_MISUSE));
        return nullptr;
    }
    return prepared;
}

SqliteStatement::SqliteStatement(sqlite3 *connection, sqlite3_stmt *statement)
    : m_connection(connection)
    , m_statement(statement)
{}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

QSqlError SqliteStatement::error(const char *description, QSqlError::ErrorType type, int code) const
{
    return QSqlError(driverText(description), QString::fromUtf8(sqlite3_errmsg(m_connection)), type,
                     QString::number(code));
}

SqlResult SqliteStatement::run(const QVariantList &values)
{
    if (sqlite3_bind_parameter_count(m_statement) != values.size())
        return {{}, QSqlError(driverText("Parameter count mismatch"), {}, QSqlError::StatementError)};

    // A statement left running would keep other workbenches from writing to the file, and the bound values are
    // freed once this returns. The error is read before: the reset leaves SQLite's message as it was anyway.
    const auto reset = qScopeGuard([this] {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    });
    Texts texts;
    for (int index = 0; index < values.size(); ++index) {
        if (const int result = bind(m_statement, index + 1, values[index], texts); result != SQLITE_OK)
            return {{}, error("Unable to bind parameters", QSqlError::StatementError, result)};
    }
    QList<SqlRow> rows;
    const int columns = sqlite3_column_count(m_statement);
    int result;
    while ((result = sqlite3_step(m_statement)) == SQLITE_ROW) {
        SqlRow row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.append(columnValue(m_statement, column));
        rows.append(std::move(row));
    }
    // Reading can fail half-way, at a damaged page of the file.
    if (result != SQLITE_DONE)
        return {{}, error("Unable to fetch row", QSqlError::ConnectionError, result)};
    return {std::move(rows), {}};
}
