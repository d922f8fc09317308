#pragma once

#include <QSqlDriver>

struct sqlite3;

/// A Qt SQL driver with a SQLite library of its own, hidden inside its module, as some builds of Qt bring one. It
/// opens and closes a file and hands out the handle, which only its own copy of the library may use. Used on the
/// thread that made it.
class Q_DECL_EXPORT OwnSqliteDriver : public QSqlDriver
{
    Q_OBJECT

public:
    static constexpr char name[] = "OWNSQLITE";
    /// Lets Qt SQL make the driver by its name.
    static void registerDriver();

    using QSqlDriver::QSqlDriver;
    ~OwnSqliteDriver() override;

    bool hasFeature(DriverFeature) const override { return false; }
    bool open(const QString &database, const QString &user, const QString &password, const QString &host, int port,
              const QString &options) override;
    void close() override;
    /// The driver runs no statements.
    QSqlResult *createResult() const override { return nullptr; }
    QVariant handle() const override;

private:
    sqlite3 *m_connection = nullptr;
};
