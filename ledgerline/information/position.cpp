/*
 * Turns text into positions in degrees and back, and picks a position out of a GPS status reply.
 * Text from a form or a reply passes through parseDegrees(), so both get the same range check, and
 * a failure comes back as an empty optional.
 */
#include "position.h"

#include <QStringList>

std::optional<double> parseDegrees(const QString &text, int limit)
{
    bool isNumber = false;
    const double degrees = text.toDouble(&isNumber);
    // "nan" converts as a number, but fails the comparison and is refused too.
    return isNumber && qAbs(degrees) <= limit ? std::optional(degrees) : std::nullopt;
}

std::optional<QPointF> parsePosition(const QString &latitude, const QString &longitude)
{
    const auto y = parseDegrees(latitude, latitudeLimit);
    const auto x = parseDegrees(longitude, longitudeLimit);
    return x && y ? std::optional(QPointF(*x, *y)) : std::nullopt;
}

QString formatDegrees(double degrees)
{
    constexpr int decimals = 6;
    return QString::number(degrees, 'f', decimals);
}

std::optional<QPointF> parseGpsStatus(const QByteArray &reply)
{
    bool connected = false;
    bool valid = false;
    QPointF position;
    for (const QString &line : QString::fromLatin1(reply).split('\n')) {
        const bool hasValue = line.contains('=');
        const QString value = line.section('=', -1);
        if (line.startsWith("Connected")) {
            connected = connected || (hasValue && value.contains("true"));
            if (!connected)
                break;
        } else if (line.startsWith("Pos") && hasValue) {
            // "Pos=52.5,13.4" gives latitude 52.5 and longitude 13.4, so QPointF(13.4, 52.5). A
            // pair that does not parse ends the reading.
            const auto parsed = parsePosition(value.section(',', 0, 0), value.section(',', 1, 1));
            if (!parsed)
                break;
            position = *parsed;
        } else if (line.startsWith("Valid") && hasValue) {
            valid = value.contains('1');
        }
    }
    // As in a device's record, (0, 0) stands for no position.
    return connected && valid && !position.isNull() ? std::optional(position) : std::nullopt;
}
