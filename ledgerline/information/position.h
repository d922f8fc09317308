#pragma once

#include <QPointF>
#include <QString>

#include <optional>

// Positions are in degrees, with the longitude as x and the latitude as y.

inline constexpr int latitudeLimit = 90;
inline constexpr int longitudeLimit = 180;

/// Empty unless the text is a number from -limit to limit.
std::optional<double> parseDegrees(const QString &text, int limit);
std::optional<QPointF> parsePosition(const QString &latitude, const QString &longitude);
QString formatDegrees(double degrees);

/// The position in a reply to GPSSTATUS. Empty unless the module is connected and has a valid one.
std::optional<QPointF> parseGpsStatus(const QByteArray &reply);
