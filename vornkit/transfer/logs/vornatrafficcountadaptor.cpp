/*
 * Delivers a record for each usable line of a space-separated log, choosing the reader by the
 * first field. Each reader checks the number of fields before it indexes them. A number that does
 * not parse voids a count line, but is taken as zero in a voltage or position line. Times come
 * from the lines themselves, so the day in the file name plays no part.
 */
#include "vornatrafficcountadaptor.h"

#include "logimport.h"

#include <algorithm>
#include <array>

namespace {

using Fields = QVector<QStringRef>;

constexpr int hexadecimal = 16;

QDateTime utcTime(const QStringRef &field, bool *parsed = nullptr)
{
    // Hexadecimal seconds since 1970: "5E0BE100" is midnight UTC on 1 January 2020.
    return QDateTime::fromSecsSinceEpoch(field.toUInt(parsed, hexadecimal), Qt::UTC);
}

void readVoltage(LogImport &log, const Fields &fields)
{
    enum Field { Tag, Time, Voltage, FieldCount };
    if (fields.size() >= FieldCount)
        log.deliver(LogImport::voltageRecord(utcTime(fields[Time]), fields[Voltage].toDouble()));
}

void readPosition(LogImport &log, const Fields &fields)
{
    enum Field { Tag, Latitude, Longitude, FieldCount };
    if (fields.size() < FieldCount)
        return;

    // The latitude alone decides the notation of both fields. Without a point they are hexadecimal
    // millionths in two's complement: "FFF0BDC0" is read unsigned, becomes -1000000 as qint32, and
    // so -1 degree.
    const bool isDecimal = fields[Latitude].contains('.');
    const auto degrees = [&](Field field) {
        constexpr double millionthsPerDegree = 1e6;
        return isDecimal ? fields[field].toDouble()
                         : qint32(fields[field].toUInt(nullptr, hexadecimal)) / millionthsPerDegree;
    };
    log.deliver({{"type", "gps"}, {"latitude", degrees(Latitude)}, {"longitude", degrees(Longitude)}});
}

void readCount(LogImport &log, const Fields &fields)
{
    enum Field { Tag, Time, Count, Entry, Exit, Average, Peak, FieldCount };
    if (fields.size() < FieldCount)
        return;

    // The tag is not parsed, so its flag starts out true. The others start false, so a field added
    // to the enum but not parsed would void every line.
    std::array<bool, FieldCount> parsed = {true};
    const auto speed = [&](Field field) { return fields[field].toDouble(&parsed[field]); };
    const QDateTime time = utcTime(fields[Time], &parsed[Time]);
    const uint count = fields[Count].toUInt(&parsed[Count]);
    const double entry = speed(Entry);
    const double exit = speed(Exit);
    TrafficCountRecord record = log.countRecord(time, count, qMin(entry, exit), speed(Peak), speed(Average));
    // The peak and the average set their flags only while the record is built, so this check has
    // to follow it.
    if (std::ranges::count(parsed, false) > 0)
        return;

    // These two stay in miles per hour, whatever the unit.
    record.insert(QStringLiteral("entry"), entry);
    record.insert(QStringLiteral("exit"), exit);
    log.deliver(record);
}

} // namespace

void VornATrafficCountAdaptor::readLog(LogImport &log) const
{
    static const std::pair<QString, void (*)(LogImport &, const Fields &)> readers[] = {
        {"#BAT", readVoltage}, {"#GPS", readPosition}, {"#CNT", readCount}};

    while (log.nextLine()) {
        // Even an empty line splits into one field, so first() is valid. The fields refer to the
        // log's line and hold only until the next nextLine().
        const Fields fields = log.line().splitRef(' ');
        for (const auto &[tag, read] : readers) {
            if (fields.first() == tag)
                read(log, fields);
        }
    }
}
