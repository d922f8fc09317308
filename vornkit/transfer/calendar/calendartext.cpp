/*
 * Reads and writes calendar text as tab-separated lines. read() splits each tagged line and lets
 * readEntry() parse the fields; if a date, time or weekday field fails, the raw line is stored in
 * place of values. write() goes the other way, field by field for parsed entries and verbatim for
 * kept ones. The integer parsers report failure through a flag, because an empty list also stands
 * for a lone wildcard.
 */
#include "calendartext.h"

#include "vornkit/logging.h"

#include <QTextStream>

#include <optional>

namespace CalendarText {
namespace {

// In the order of the fields on a line. FieldCount must stay last: it is the exact number of
// fields, 7, that a line needs to be parsed.
enum Field { Tag, StartDate, EndDate, StartTime, EndTime, Weekdays, ScheduleId, FieldCount };

constexpr char entryTag[] = "#CALV1";
constexpr char wildcard[] = "*";
constexpr char dayOff = '-';
constexpr QLatin1String dayLetters("MTWTFSS", 7);

enum class Wildcards { WholeOnly, AlsoInParts };

QList<int> parseIntegers(const QString &string, char delimiter, int count, Wildcards wildcards, bool *valid)
{
    *valid = string == wildcard;
    const QStringList parts = string.split(delimiter);
    if (parts.size() != count)
        return {};

    QList<int> values;
    for (const QString &part : parts) {
        bool isNumber = true;
        values.append(wildcards == Wildcards::AlsoInParts && part == wildcard ? 0 : part.toInt(&isNumber));
        if (!isNumber)
            return {};
    }
    *valid = true;
    return values;
}

std::optional<CalendarDate> readDate(const QString &field)
{
    bool valid = false;
    const QList<int> parts = parseTriple(field, '/', &valid);
    if (!valid)
        return std::nullopt;
    return parts.isEmpty() ? CalendarDate() : CalendarDate{parts[0], parts[1], parts[2]};
}

std::optional<CalendarTime> readTime(const QString &field)
{
    bool valid = false;
    const QList<int> parts = parseDual(field, ':', &valid);
    if (!valid)
        return std::nullopt;
    if (parts.isEmpty())
        return CalendarTime{.time = {}, .any = true};
    // QTime is invalid for parts out of range, so 24:00 fails here and its entry is kept as text.
    const QTime time(parts[0], parts[1]);
    return time.isValid() ? std::optional(CalendarTime{time}) : std::nullopt;
}

std::optional<int> readWeekdays(const QString &field)
{
    if (field.size() != dayLetters.size())
        return std::nullopt;
    int mask = 0;
    // Any character but the dash switches its day on; the letter itself is not compared. "MTWTF--"
    // sets bits 0 to 4, which is 31.
    for (int day = 0; day < field.size(); ++day) {
        if (field[day] != dayOff)
            mask |= 1 << day;
    }
    return mask;
}

// Needs all seven fields, as it indexes them unchecked; read() tests the count first.
std::optional<CalendarEntry> readEntry(const QStringList &fields)
{
    const auto startDate = readDate(fields[StartDate]);
    const auto endDate = readDate(fields[EndDate]);
    const auto startTime = readTime(fields[StartTime]);
    const auto endTime = readTime(fields[EndTime]);
    const auto weekdays = readWeekdays(fields[Weekdays]);
    if (!startDate || !endDate || !startTime || !endTime || !weekdays)
        return std::nullopt;
    return CalendarEntry{*startDate, *endDate, *startTime, *endTime, *weekdays, fields[ScheduleId].toInt()};
}

QString dateField(const CalendarDate &date)
{
    const auto part = [](int value) { return value == CalendarDate::any ? wildcard : QString::number(value); };
    return QString("%1/%2/%3").arg(part(date.day), part(date.month), part(date.year));
}

QString timeField(const CalendarTime &time)
{
    return time.any ? wildcard : time.time.toString("hh:mm");
}

QString weekdaysField(int mask)
{
    QString field = dayLetters;
    for (int day = 0; day < field.size(); ++day) {
        if (!(mask & 1 << day))
            field[day] = dayOff;
    }
    return field;
}

} // namespace

Content read(const QByteArray &text)
{
    Content content;
    QTextStream stream(text);
    for (QString line; stream.readLineInto(&line);) {
        const QStringList fields = line.split('\t');
        if (fields[Tag] != entryTag)
            continue;
        qCDebug(vornkitLog) << "CalendarText::read" << line;
        // Gathered before the entry is parsed, so that a line with a bad time still adds its
        // schedule.
        if (fields.size() == FieldCount)
            content.scheduleIds.insert(fields[ScheduleId].toInt());
        const auto entry = fields.size() == FieldCount ? readEntry(fields) : std::nullopt;
        // An entry that cannot be shown whole is still the radar's, and goes back to it unchanged.
        content.entries.append(entry.value_or(CalendarEntry::kept(line)));
    }
    return content;
}

QByteArray write(const QList<CalendarEntry> &entries)
{
    QString text;
    for (const CalendarEntry &entry : entries) {
        if (entry.isKept()) {
            // readLineInto() took the line ending off, so it is added again here.
            text += entry.keptLine + "\r\n";
            continue;
        }
        const QStringList fields{entryTag,
                                 dateField(entry.startDate),
                                 dateField(entry.endDate),
                                 timeField(entry.startTime),
                                 timeField(entry.endTime),
                                 weekdaysField(entry.weekdays),
                                 QString::number(entry.scheduleId)};
        text += fields.join('\t') + "\r\n";
    }
    return text.toUtf8();
}

QList<int> parseDual(const QString &string, char delimiter, bool *valid)
{
    return parseIntegers(string, delimiter, 2, Wildcards::WholeOnly, valid);
}

QList<int> parseTriple(const QString &string, char delimiter, bool *valid)
{
    return parseIntegers(string, delimiter, 3, Wildcards::AlsoInParts, valid);
}

} // namespace CalendarText
