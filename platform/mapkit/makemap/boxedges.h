#pragma once

#include <QPolygonF>
#include <QRectF>

namespace mapkit {

/// Geometry along the edge of an extract's box, in map units, where y grows to the north. The edge is walked
/// clockwise: along the north side to the east, down the east side, and so on.
class BoxEdge
{
public:
    explicit BoxEdge(const QRectF &box);

    const QRectF &box() const { return m_box; }
    /// The point of the edge that is nearest.
    QPointF nearest(const QPointF &point) const;
    /// How far clockwise from the north-west corner the point of the edge nearest to it lies.
    double along(const QPointF &point) const;
    double perimeter() const { return 2 * (m_box.width() + m_box.height()); }
    /// The corners passed on the way clockwise from one point of the edge to another.
    QPolygonF cornersClockwise(double from, double to) const;
    /// The corners of the shorter way between the points' nearest points of the edge, where both lie close to it.
    QPolygonF shortcut(const QPointF &from, const QPointF &to) const;

    /// The stretches of the line that lie in the box. Those that the box cuts begin or end on the edge.
    QVector<QPolygonF> clipped(const QPolygonF &line) const;

private:
    QRectF m_box;
};

/// The closed outline of a ring that has gaps, whose missing stretches lie outside the box: each gap is bridged,
/// along the edge where both its ends lie near it.
QPolygonF bridged(const QVector<QPolygonF> &stretches, const BoxEdge &edge);

/// The areas that the coastlines leave to the sea within the box, each an outline and then its islands. Land lies
/// to the left of a coastline's direction. Empty where there is no coastline.
QVector<QVector<QPolygonF>> seaWithin(const QVector<QPolygonF> &coastlines, const BoxEdge &edge);

} // namespace mapkit
