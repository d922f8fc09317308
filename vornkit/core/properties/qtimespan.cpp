#include "qtimespan.h"

#include "vornkit/logging.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int monthsPerYear = 12;
constexpr qint64 dayLength = 86'400'000;

struct FixedUnit {
    QTimeSpan::Unit unit;
    qint64 length;
};

constexpr std::array<FixedUnit, 6> fixedUnits{{{QTimeSpan::Weeks, 7 * dayLength},
                                               {QTimeSpan::Days, dayLength},
                                               {QTimeSpan::Hours, 3'600'000},
                                               {QTimeSpan::Minutes, 60'000},
                                               {QTimeSpan::Seconds, 1000},
                                               {QTimeSpan::Milliseconds, 1}}};

QDateTime later(const QDateTime &date, int months)
{
    // Calendar arithmetic would lose which of the two it is in the hour that the end of summer time repeats.
    return months == 0 ? date : date.addYears(months / monthsPerYear).addMonths(months % monthsPerYear);
}

/// A month counts once both the start's day of the month and its time of day have come round again.
int wholeMonths(const QDateTime &start, const QDateTime &end)
{
    const QDate from = start.date();
    const QDate to = end.date();
    const int months = (to.year() - from.year()) * monthsPerYear + to.month() - from.month();
    return to.day() < from.day() || later(start, months) > end ? months - 1 : months;
}

} // namespace

struct QTimeSpan::CalendarRest {
    qint64 length;
    /// The count of the smaller unit that was taken, with the rest as its fraction.
    double exactCount;
};

QTimeSpan::QTimeSpan(const QDateTime &referenceDate, qint64 milliseconds)
    : m_reference(referenceDate)
    , m_length(milliseconds)
{}

QTimeSpan operator-(const QDateTime &target, const QDateTime &reference)
{
    return {reference, reference.msecsTo(target)};
}

void QTimeSpan::anchorReferenceDate(const QDateTime &date)
{
    if (m_reference.isValid() && date.isValid())
        *this = targetDate() - date;
    else
        m_reference = date;
}

void QTimeSpan::setTargetDate(const QDateTime &date)
{
    if (m_reference.isValid())
        *this = date - m_reference;
    else
        m_reference = date.addMSecs(-m_length);
}

void QTimeSpan::normalize()
{
    *this = {startDate(), qAbs(m_length)};
}

bool QTimeSpan::parts(int *milliseconds, int *seconds, int *minutes, int *hours, int *days, int *weeks, int *months,
                      int *years, double *fraction) const
{
    qint64 rest = m_length;
    // Each unit overwrites the fraction, so the smallest has the last word.
    const auto setFraction = [fraction](double value) {
        if (fraction)
            *fraction = value;
    };

    if (months || years) {
        if (!m_reference.isValid()) {
            qCWarning(vornkitLog, "Can not request month or year parts of a QTimeSpan without a valid reference date.");
            return false;
        }
        const CalendarRest calendar = takeCalendarParts(months, years);
        rest = calendar.length;
        setFraction(calendar.exactCount);
    }

    const std::array counts{weeks, days, hours, minutes, seconds, milliseconds};
    for (size_t i = 0; i < counts.size(); ++i) {
        if (!counts[i])
            continue;
        const auto [unit, length] = fixedUnits[i];
        if (qAbs(rest) >= std::numeric_limits<int>::max() * length) {
            qCWarning(vornkitLog) << "out of range" << length;
            return false;
        }
        *counts[i] = int(rest / length);
        setFraction(unit == Milliseconds ? double(rest) : double(qAbs(rest)) / double(length));
        rest %= length;
    }
    return true;
}

QTimeSpan::CalendarRest QTimeSpan::takeCalendarParts(int *months, int *years) const
{
    const int allMonths = wholeMonths(startDate(), endDate());
    const int wholeYears = allMonths / monthsPerYear;
    const QDateTime reached = later(startDate(), months ? allMonths : wholeYears * monthsPerYear);
    const qint64 rest = reached.msecsTo(endDate());
    const double restInDays = double(rest) / dayLength;

    if (years)
        *years = wholeYears;
    if (!months)
        return {rest, wholeYears + restInDays / reached.date().daysInYear()};

    *months = years ? allMonths % monthsPerYear : allMonths;
    const QDate dayOfMonth = m_length < 0 ? reached.date().addDays(-1) : reached.date();
    return {rest, *months + restInDays / dayOfMonth.daysInMonth()};
}

double QTimeSpan::toUnit(int unit) const
{
    if (unit == Months || unit == Years) {
        int count = 0;
        double fraction = 0;
        parts(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, unit == Months ? &count : nullptr,
              unit == Years ? &count : nullptr, &fraction);
        return fraction;
    }
    const auto fixed = std::ranges::find(fixedUnits, unit, &FixedUnit::unit);
    return fixed == fixedUnits.end() ? 0 : double(m_length) / double(fixed->length);
}
