/*
 * Turns one line of a radar's stream into a typed event. parse finds the reader by the line's tag
 * in the kinds table and hands it the fields split at blanks, with the tag itself as field 0. The
 * readers share readNumber and readInteger, which return nothing for a bad field; a level then
 * falls back to 0, while a vehicle or speed line becomes Ignored. No state is kept between lines.
 */
#include "liveline.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace LiveLine {
namespace {

/// Far beyond any level or speed, and still safe to scale, round and draw.
constexpr double largestReading = 1e7;
/// The end of the year 9999.
constexpr qint64 latestTime = 253'402'300'799;

std::optional<double> readNumber(const QString &field)
{
    bool valid = false;
    const double number = field.toDouble(&valid);
    return valid && std::abs(number) <= largestReading ? std::optional(number) : std::nullopt;
}

std::optional<qint64> readInteger(const QString &field)
{
    bool valid = false;
    const qint64 integer = field.toLongLong(&valid);
    return valid ? std::optional(integer) : std::nullopt;
}

std::pair<double, double> readLevelPair(const QStringList &fields)
{
    // value() gives an empty string past the last field, so a short line yields 0 here.
    return {readNumber(fields.value(1)).value_or(0), readNumber(fields.value(2)).value_or(0)};
}

Event readSignalLevel(const QStringList &fields)
{
    return SignalLevel{readLevelPair(fields).first};
}

Event readReceiverLevels(const QStringList &fields)
{
    // 0.256 becomes 26. The limit in readNumber keeps the product within 1e9, which fits an int.
    const auto percent = [](double level) { return int(std::lround(level * 100)); };
    const auto [inPhase, quadrature] = readLevelPair(fields);
    return ReceiverLevels{percent(inPhase), percent(quadrature)};
}

Event readLogRecord(const QStringList &fields)
{
    const auto time = readInteger(fields.value(1));
    const auto entry = readNumber(fields.value(2));
    const auto average = readNumber(fields.value(3));
    const auto exit = readNumber(fields.value(4));
    const auto peak = readNumber(fields.value(5));
    // These test that a number was read, not its value, so a speed of 0 counts. Field 6 must be an
    // integer but is not kept.
    const bool complete = time && entry && average && exit && peak && readInteger(fields.value(6));
    if (!complete || *time > latestTime || *time < -latestTime)
        return Ignored{};
    return Vehicle{QDateTime::fromSecsSinceEpoch(*time), *entry, *average, *exit, *peak};
}

Event readCurrentValues(const QStringList &fields)
{
    const auto speed = readNumber(fields.value(1));
    if (!speed || !readNumber(fields.value(2)))
        return Ignored{};
    return TargetSpeed{*speed};
}

constexpr struct {
    const char *tag;
    Event (*read)(const QStringList &fields);
} kinds[] = {
    {"#S", readSignalLevel},
    {"#M", readReceiverLevels},
    {"#T", readLogRecord},
    {"#D", readCurrentValues},
};

} // namespace

Event parse(const QString &line)
{
    for (const auto &[tag, read] : kinds) {
        if (line.startsWith(QLatin1String(tag)))
            return read(line.split(' '));
    }
    return Ignored{};
}

} // namespace LiveLine
