#pragma once

#include <QDateTime>

#include <variant>

/// The lines that a radar streams after LIVEVIEW: a tag and fields, separated by single blanks.
namespace LiveLine {

/// "#S". Full scale is 1.
struct SignalLevel {
    double level = 0;
};

/// "#M". In percent of full scale.
struct ReceiverLevels {
    int inPhase = 0;
    int quadrature = 0;
};

/// "#T": a vehicle that the radar has just logged.
struct Vehicle {
    QDateTime time;
    double entrySpeed = 0;
    double averageSpeed = 0;
    double exitSpeed = 0;
    double peakSpeed = 0;
};

/// "#D". In mph, positive towards the radar.
struct TargetSpeed {
    double speed = 0;
};

/// A line with another tag, or a "#T" or "#D" line with a field that is missing or no number.
struct Ignored {
};

using Event = std::variant<Ignored, SignalLevel, ReceiverLevels, Vehicle, TargetSpeed>;

Event parse(const QString &line);

} // namespace LiveLine
