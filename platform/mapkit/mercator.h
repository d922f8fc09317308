#pragma once

#include <QPointF>
#include <QtMath>

#include <algorithm>
#include <cmath>

/// The Web Mercator projection, whose metres are the kit's map units. y grows to the north.
namespace mapkit::mercator {

inline constexpr double earthRadius = 6378137;
/// The projected world is a square that reaches this far from the origin.
inline constexpr double worldEdge = earthRadius * M_PI;

inline bool isOnEarth(const QPointF &degrees)
{
    return std::abs(degrees.x()) <= 180 && std::abs(degrees.y()) <= 90;
}

inline QPointF fromDegrees(const QPointF &degrees)
{
    return QPointF(qDegreesToRadians(degrees.x()), std::asinh(std::tan(qDegreesToRadians(degrees.y())))) * earthRadius;
}

inline QPointF toDegrees(const QPointF &point)
{
    return {qRadiansToDegrees(point.x() / earthRadius),
            qRadiansToDegrees(std::atan(std::sinh(point.y() / earthRadius)))};
}

inline QPointF clampToWorld(const QPointF &point)
{
    return {std::clamp(point.x(), -worldEdge, worldEdge), std::clamp(point.y(), -worldEdge, worldEdge)};
}

} // namespace mapkit::mercator
