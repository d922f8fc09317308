/*
 * Wraps SQLite connections and prepared statements so that their handles are released by scope and
 * bad result codes become exceptions. A Statement is compiled against an open Database, given its
 * parameters by bind(), stepped by next() and read by column. Columns may be read only after
 * next() has returned true.
 */
#include "sqlite.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <stdexcept>

namespace mapkit::sqlite {

static int check(int result, sqlite3 *database)
{
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(database));
    return result;
}

Database::Database(const QString &fileName, Mode mode)
    : m_handle(nullptr, sqlite3_close_v2)
{
    // The URL form escapes characters such as "?" and "#" in the file name, which SQLite would
    // otherwise read as parts of the URI.
    QUrl url = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
    // SQLite then skips locks and change detection, so the file must not change while it is open.
    if (mode == Mode::Read)
        url.setQuery("immutable=1");
    // Neither mode includes SQLITE_OPEN_CREATE, so a missing file is an error.
    const int access = mode == Mode::Read ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;

    sqlite3 *handle = nullptr;
    const int result =
        sqlite3_open_v2(url.toEncoded(), &handle, access | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the check, because SQLite usually hands out a handle even when opening fails,
    // and that one must be closed too.
    m_handle.reset(handle);
    check(result, handle);
}

void Database::execute(const QString &sql)
{
    check(sqlite3_exec(m_handle.get(), sql.toUtf8(), nullptr, nullptr, nullptr), m_handle.get());
}

qint64 Database::integer(const QString &sql)
{
    Statement query(*this, sql);
    // No row and a NULL both give 0.
    return query.next() ? query.integer(0) : 0;
}

Statement::Statement(Database &database, const QString &sql)
    : m_handle(nullptr, sqlite3_finalize)
{
    sqlite3_stmt *handle = nullptr;
    check(sqlite3_prepare_v2(database.m_handle.get(), sql.toUtf8(), -1, &handle, nullptr), database.m_handle.get());
    m_handle.reset(handle);
}

void Statement::bind(const QVariantList &values)
{
    // The result is not checked, as it only repeats the error of the last step. A reset keeps the
    // old bindings, so a shorter list leaves the later parameters as they were.
    sqlite3_reset(m_handle.get());
    int index = 0;
    // SQLite counts parameters from 1, hence the increment before use.
    for (const QVariant &value : values)
        check(bindValue(++index, value), sqlite3_db_handle(m_handle.get()));
}

int Statement::bindValue(int index, const QVariant &value)
{
    const auto bytes = [&value] { return value.toByteArray(); };
    switch (value.userType()) {
    case QMetaType::QString:
        // SQLITE_TRANSIENT has SQLite copy the bytes before the temporary array is gone.
        return sqlite3_bind_text(m_handle.get(), index, bytes(), -1, SQLITE_TRANSIENT);
    case QMetaType::QByteArray:
        return sqlite3_bind_blob(m_handle.get(), index, bytes(), bytes().size(), SQLITE_TRANSIENT);
    case QMetaType::Double:
        return sqlite3_bind_double(m_handle.get(), index, value.toDouble());
    default:
        // Integers and booleans come here, and so does an invalid variant, which is bound as 0 and
        // not as NULL.
        return sqlite3_bind_int64(m_handle.get(), index, value.toLongLong());
    }
}

bool Statement::next()
{
    return check(sqlite3_step(m_handle.get()), sqlite3_db_handle(m_handle.get())) == SQLITE_ROW;
}

void Statement::run(const QVariantList &values)
{
    bind(values);
    next();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_handle.get(), column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_handle.get(), column);
}

QString Statement::text(int column) const
{
    // Decoding copies the bytes, so the text outlives the row.
    return QString::fromUtf8(blob(column));
}

QByteArray Statement::blob(int column) const
{
    // The pointer is fetched before the size, since fetching may convert the value and change its
    // length.
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_handle.get(), column));
    return QByteArray::fromRawData(bytes, sqlite3_column_bytes(m_handle.get(), column));
}

} // namespace mapkit::sqlite
