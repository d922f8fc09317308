#pragma once

#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

/// Owners for SQLite's handles. Every failure is thrown as std::runtime_error with SQLite's message.
namespace mapkit::sqlite {

class Database
{
public:
    /// Reading takes no lock and never writes, neither to the file nor beside it.
    enum class Mode { Read, Write };

    Database(const QString &fileName, Mode mode);

    void execute(const QString &sql);
    /// The first column of the query's first row.
    qint64 integer(const QString &sql);

private:
    friend class Statement;
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> m_handle;
};

class Statement
{
public:
    Statement(Database &database, const QString &sql);

    /// Starts over with these parameters.
    void bind(const QVariantList &values);
    /// False when there is no further row.
    bool next();
    void run(const QVariantList &values);

    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    /// Valid until the next row.
    QByteArray blob(int column) const;

private:
    int bindValue(int index, const QVariant &value);

    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> m_handle;
};

} // namespace mapkit::sqlite
