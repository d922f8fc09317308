/*
 * Opens a SQLite file for Qt SQL and wraps its raw handle in a QVariant; open() and the destructor
 * both go through close(), which forgets the handle as it closes it.
 */
#include "ownsqlitedriver.h"

#include <QSqlDatabase>
#include <QSqlDriverCreator>
#include <QVariant>

#include <sqlite3.h>

Q_DECLARE_OPAQUE_POINTER(sqlite3 *)
Q_DECLARE_METATYPE(sqlite3 *)

void OwnSqliteDriver::registerDriver()
{
    QSqlDatabase::registerSqlDriver(name, new QSqlDriverCreator<OwnSqliteDriver>);
}

OwnSqliteDriver::~OwnSqliteDriver()
{
    close();
}

bool OwnSqliteDriver::open(const QString &database, const QString &, const QString &, const QString &, int,
                           const QString &)
{
    close();
    // SQLite usually hands out a handle even when opening fails, so it is kept for the next
    // close().
    const bool opened = sqlite3_open(database.toUtf8().constData(), &m_connection) == SQLITE_OK;
    setOpen(opened);
    setOpenError(!opened);
    return opened;
}

void OwnSqliteDriver::close()
{
    // Closing twice is harmless, as SQLite ignores a null handle.
    sqlite3_close(std::exchange(m_connection, nullptr));
    setOpen(false);
}

QVariant OwnSqliteDriver::handle() const
{
    return QVariant::fromValue(m_connection);
}
