#pragma once

#include "platform/mapkit/maptypes.h"

#include <QPolygonF>
#include <QRectF>

#include <optional>

namespace mapkit {

/// The part of the world that a view shows: a centre, a scale and a size in pixels.
///
/// In the kit's rectangles the first corner is the south-western one and the second the north-eastern one.
class Viewport
{
public:
    // Scales are in map units per pixel.
    static constexpr double closestScale = 0.075;
    static constexpr double farthestScale = 40000;
    /// A country. A thousand times closer is a neighbourhood.
    static constexpr double firstScale = 1228.8;
    static constexpr double dotsPerInch = 96;

    QSize size() const { return m_size; }
    /// Keeps the centre and the scale.
    void resize(const QSize &size) { m_size = size; }

    double scale() const { return m_scale; }
    /// Stops at the closest and the farthest scale. False unless the number is positive.
    bool setScale(double scale);
    bool zoom(double factor);

    bool centreOn(const QPointF &point, CartoType::TCoordType type);
    /// Moves the view right and down over the map, though its centre never leaves the world.
    void pan(const QPointF &pixels);
    /// Pans so that what is at the first point comes to lie at the second.
    bool pan(const QPointF &from, CartoType::TCoordType fromType, const QPointF &to, CartoType::TCoordType toType);
    /// Shows all the points (map units) with room for their symbols and the margin (pixels), but never less than the
    /// span (centimetres of map units). Without points nothing changes.
    void fit(const QPolygonF &points, int margin, int smallestSpan);

    /// Empty for a point that is not a place on earth, or not a number.
    std::optional<QPointF> convert(const QPointF &point, CartoType::TCoordType from, CartoType::TCoordType to) const;
    std::optional<QRectF> convert(const QRectF &box, CartoType::TCoordType from, CartoType::TCoordType to) const;
    QPointF toPixels(const QPointF &mapPoint) const;
    QPointF toMap(const QPointF &pixel) const;

    /// What is in view, in map units.
    QRectF box() const;
    /// What is in view, placed so that the rectangle's centre is the view's centre in that type too.
    std::optional<QRectF> rectangle(CartoType::TCoordType type) const;
    /// The view of just those pixels.
    Viewport part(const QRect &pixels) const;
    /// How far the earlier view's picture must move to fit this one; empty unless whole pixels do it.
    std::optional<QPoint> shiftFrom(const Viewport &earlier) const;

private:
    QPointF middlePixel() const { return QRectF(QPointF(), m_size).center(); }

    QPointF m_centre;
    double m_scale = firstScale;
    QSize m_size;
};

} // namespace mapkit
