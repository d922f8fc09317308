/*
 * Takes the day of a log from its file name and runs the import, whose lines the format's own
 * readLog() interprets. A name of the wrong form is refused before the file is opened. An
 * impossible date in a well-formed name stops dateRange() but not import().
 */
#include "trafficcountadaptor.h"

#include "logimport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

/// Empty when the name has not the form prefix-year-month-day.extension. The date may still be an impossible one.
std::optional<QDate> dayOfLog(const QString &fileName, const QString &prefix)
{
    constexpr int pieceCount = 5;
    static const QRegularExpression separator("[-.]");
    const QStringList pieces = QFileInfo(fileName).fileName().split(separator);
    // "Log-2020-05-13.txt" gives exactly five pieces; further ones are ignored. A prefix that
    // contains a hyphen or a dot could never match.
    if (pieces.size() < pieceCount || pieces[0].compare(prefix, Qt::CaseInsensitive) != 0)
        return {};

    bool hasYear = false, hasMonth = false, hasDay = false;
    const QDate day(pieces[1].toInt(&hasYear), pieces[2].toInt(&hasMonth), pieces[3].toInt(&hasDay));
    return hasYear && hasMonth && hasDay ? std::optional(day) : std::nullopt;
}

} // namespace

bool TrafficCountAdaptor::import(const QString &fileName, int units, QObject *receiver, const char *member)
{
    const auto day = dayOfLog(fileName, namePrefix());
    if (!day)
        return false;
    LogImport log(fileName, *day, units, receiver, member);
    if (!log.open())
        return false;
    readLog(log);
    // A log without a single usable line still counts as imported.
    return !log.hasFailed();
}

bool TrafficCountAdaptor::dateRange(const QString &fileName, QDate *from, QDate *to) const
{
    const QDate day = dayOfLog(fileName, namePrefix()).value_or(QDate());
    if (!day.isValid() || !from || !to)
        return false;
    *from = *to = day;
    return true;
}
