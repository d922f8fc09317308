/*
 * Periods are turned into a first and a last day, and these into seconds that fit 32 bits.
 * Everything keeps the widest range.
 */
#include "logrange.h"

#include <QDateTime>

LogRange logRange(LogPeriod period, QDate today)
{
    constexpr int restOfWeek = 6;
    const QDate yesterday = today.addDays(-1);
    // On Wednesday 15 May 2024 this is Sunday 12 May, making the previous week 6 to 12 May. On a
    // Sunday it is the one before.
    const QDate lastSunday = today.addDays(-today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);

    switch (period) {
    case LogPeriod::Everything:
        break;
    case LogPeriod::Today:
        return logRange(today, today, Qt::UTC);
    case LogPeriod::Yesterday:
        return logRange(yesterday, yesterday, Qt::UTC);
    case LogPeriod::Previous7Days:
        return logRange(today.addDays(-restOfWeek), today, Qt::UTC);
    case LogPeriod::PreviousWeek:
        return logRange(lastSunday.addDays(-restOfWeek), lastSunday, Qt::UTC);
    case LogPeriod::PreviousMonth:
        return logRange(firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1), Qt::UTC);
    }
    return {};
}

LogRange logRange(QDate from, QDate to, Qt::TimeSpec midnight)
{
    const auto seconds = [midnight](QDate day) {
        const LogRange widest;
        // Clamped as 64 bits before narrowing, so a day in 1969 becomes 0 instead of wrapping
        // round.
        return quint32(qBound<qint64>(widest.from, day.startOfDay(midnight).toSecsSinceEpoch(), widest.to));
    };
    return {seconds(from), seconds(to)};
}
