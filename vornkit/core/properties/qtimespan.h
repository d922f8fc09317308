#pragma once

#include <QDateTime>

/// A length of time that may be tied to a reference date, without which months and years have no length.
/// A value, usable on any thread.
class QTimeSpan
{
public:
    enum Unit {
        Milliseconds = 1,
        Seconds = 2,
        Minutes = 4,
        Hours = 8,
        Days = 16,
        Weeks = 32,
        Months = 64,
        Years = 128
    };

    QTimeSpan() = default;
    /// The length is negative for a span that runs backwards from its reference date.
    QTimeSpan(const QDateTime &referenceDate, qint64 milliseconds);

    QDateTime referenceDate() const { return m_reference; }
    QDateTime targetDate() const { return m_reference.addMSecs(m_length); }
    QDateTime startDate() const { return m_length < 0 ? targetDate() : m_reference; }
    QDateTime endDate() const { return m_length < 0 ? m_reference : targetDate(); }

    /// Keeps the target date where there is one, and otherwise the length.
    void anchorReferenceDate(const QDateTime &date);
    /// Keeps the reference date where there is one, and otherwise the length.
    void setTargetDate(const QDateTime &date);
    /// Makes the span run forwards between the same two dates.
    void normalize();

    /// Breaks the span into the units whose pointers are not null. The fraction is the count of the smallest of them
    /// together with what is left over. False when months or years are asked of a span without a reference date, or
    /// when a count does not fit.
    bool parts(int *milliseconds, int *seconds, int *minutes, int *hours, int *days, int *weeks, int *months,
               int *years, double *fraction = nullptr) const;
    /// 0 for a number that is no Unit, and for months or years without a reference date.
    double toUnit(int unit) const;

private:
    /// What remains after the whole years and months that a caller asked for.
    struct CalendarRest;
    CalendarRest takeCalendarParts(int *months, int *years) const;

    QDateTime m_reference;
    qint64 m_length = 0;
};

/// The span from the second date to the first.
QTimeSpan operator-(const QDateTime &target, const QDateTime &reference);
