#pragma once

#include <QList>
#include <QSet>
#include <QTime>

/// A date whose parts may each be left open. No part is checked for its range.
struct CalendarDate {
    static constexpr int any = 0;

    int day = any;
    int month = any;
    int year = any;

    bool operator==(const CalendarDate &) const = default;
};

/// A time of day, or any time.
struct CalendarTime {
    QTime time;
    bool any = false;

    bool operator==(const CalendarTime &) const = default;
};

/// Says when one of a radar's schedules is active.
struct CalendarEntry {
    CalendarDate startDate = {};
    CalendarDate endDate = {};
    CalendarTime startTime = {};
    CalendarTime endTime = {};
    /// Bit 0 is Monday, bit 6 is Sunday.
    int weekdays = 0;
    int scheduleId = 0;
    /// The radar's own line, for an entry whose fields cannot all be read, such as a time of 24:00. It is written
    /// back as it came, and the fields above are not used.
    QString keptLine = {};

    bool isKept() const { return !keptLine.isEmpty(); }

    static CalendarEntry kept(const QString &line)
    {
        CalendarEntry entry;
        entry.keptLine = line;
        return entry;
    }
};

/// The text in which a radar, and a ".MorvaneCalendar" file, hold a calendar: a "#CALV1" line for each entry.
namespace CalendarText {

struct Content {
    QList<CalendarEntry> entries;
    /// Every schedule that a line names, even a line with a bad date, time or weekday field.
    QSet<int> scheduleIds;
};

/// Keeps an entry line whose fields it cannot read as its text, and passes over other lines.
Content read(const QByteArray &text);
QByteArray write(const QList<CalendarEntry> &entries);

/// Two integers. A lone "*" is valid and gives no values.
QList<int> parseDual(const QString &string, char delimiter, bool *valid);
/// Three integers, of which each may be "*" for 0. A lone "*" is valid and gives no values.
QList<int> parseTriple(const QString &string, char delimiter, bool *valid);

} // namespace CalendarText
