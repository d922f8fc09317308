/*
 * Converts between degrees, map units and display pixels for one view, and moves that view. Map
 * units are the hub: the centre is kept in them, and a conversion goes through them. Pixels depend
 * on the current centre, scale and size, so a pixel position means something else once any of
 * these changes. The y axis points north on the map but down on the screen, and toPixels() and
 * toMap() are where it is turned over.
 */
#include "viewport.h"

#include "mercator.h"

using CartoType::TCoordType;

namespace mapkit {

bool Viewport::setScale(double scale)
{
    // Written as a negation so that NaN is refused too.
    if (!(scale > 0))
        return false;
    m_scale = std::clamp(scale, closestScale, farthestScale);
    return true;
}

bool Viewport::zoom(double factor)
{
    // Factor 2 halves the map units per pixel and so shows the map twice as large. Zero is refused
    // here, as the division would give infinity, which setScale() would clamp to the farthest
    // scale.
    return factor > 0 && setScale(m_scale / factor);
}

bool Viewport::centreOn(const QPointF &point, TCoordType type)
{
    const auto centre = convert(point, type, TCoordType::MapUnits);
    if (centre)
        m_centre = *centre;
    return centre.has_value();
}

void Viewport::pan(const QPointF &pixels)
{
    // At scale 100, 10 pixels to the right move the centre 1000 map units east.
    m_centre = mercator::clampToWorld(toMap(middlePixel() + pixels));
}

bool Viewport::pan(const QPointF &from, TCoordType fromType, const QPointF &to, TCoordType toType)
{
    // Both ends are converted before anything moves, because the conversion depends on the centre.
    const auto fromPixel = convert(from, fromType, TCoordType::DisplayPixels);
    const auto toPixel = convert(to, toType, TCoordType::DisplayPixels);
    if (!fromPixel || !toPixel)
        return false;
    // From x = 100 to x = 130 the view goes 30 pixels left, and so the map appears 30 further
    // right.
    pan(*fromPixel - *toPixel);
    return true;
}

void Viewport::fit(const QPolygonF &points, int margin, int smallestSpan)
{
    if (points.isEmpty())
        return;
    constexpr int symbolRoom = 32;
    constexpr double centimetresPerMapUnit = 100;
    const int border = 2 * (margin + symbolRoom);
    // A margin of 8 makes the border 80, and a view of 400 by 300 leaves 320 by 220. A view
    // smaller than its border still counts as one pixel, which avoids dividing by zero.
    const QSize room = (m_size - QSize(border, border)).expandedTo({1, 1});
    const QRectF bounds = points.boundingRect();
    const double span = smallestSpan / centimetresPerMapUnit;
    const QSizeF shown = bounds.size().expandedTo({span, span});
    m_centre = bounds.center();
    // The larger ratio wins, so that both directions fit. A single point with a span of 0 gives
    // scale 0, which is refused, and the old scale stays.
    setScale(std::max(shown.width() / room.width(), shown.height() / room.height()));
}

std::optional<QPointF> Viewport::convert(const QPointF &point, TCoordType from, TCoordType to) const
{
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return {};

    QPointF mapPoint = point;
    // Degrees off the earth fail this test and fall through to the last branch, which returns
    // nothing.
    if (from == TCoordType::Degrees && mercator::isOnEarth(point))
        mapPoint = mercator::fromDegrees(point);
    else if (from == TCoordType::DisplayPixels)
        mapPoint = toMap(point);
    else if (from != TCoordType::MapUnits)
        return {};

    switch (to) {
    case TCoordType::Degrees:
        return mercator::toDegrees(mapPoint);
    case TCoordType::DisplayPixels:
        return toPixels(mapPoint);
    case TCoordType::MapUnits:
        return mapPoint;
    }
    return {};
}

std::optional<QRectF> Viewport::convert(const QRectF &box, TCoordType from, TCoordType to) const
{
    const auto first = convert(box.topLeft(), from, to);
    const auto second = convert(box.bottomRight(), from, to);
    if (!first || !second)
        return {};
    // In pixels the height comes out negative, because the south-western corner, which is first,
    // lies lower on the screen.
    return QRectF(*first, *second);
}

QPointF Viewport::toPixels(const QPointF &mapPoint) const
{
    // At scale 10, a point 50 east and 20 north of the centre is 5 pixels right of the middle and
    // 2 above it.
    const QPointF offset = (mapPoint - m_centre) / m_scale;
    return middlePixel() + QPointF(offset.x(), -offset.y());
}

QPointF Viewport::toMap(const QPointF &pixel) const
{
    const QPointF offset = (pixel - middlePixel()) * m_scale;
    return m_centre + QPointF(offset.x(), -offset.y());
}

QRectF Viewport::box() const
{
    return {toMap(QPointF(0, m_size.height())), toMap(QPointF(m_size.width(), 0))};
}

std::optional<QRectF> Viewport::rectangle(TCoordType type) const
{
    // Degrees of latitude take ever more room towards the poles, so the view's centre is not half-way between the
    // latitudes of its edges. Callers store this rectangle's centre as a position, and so it is the edges that yield.
    auto rectangle = convert(box(), TCoordType::MapUnits, type);
    const auto centre = convert(m_centre, TCoordType::MapUnits, type);
    if (rectangle && centre)
        rectangle->moveCenter(*centre);
    return rectangle;
}

Viewport Viewport::part(const QRect &pixels) const
{
    Viewport part = *this;
    // QRectF keeps the exact middle, where QRect would round: 10 pixels from 0 have their centre
    // at 5, not 4.
    part.m_centre = toMap(QRectF(pixels).center());
    part.m_size = pixels.size();
    return part;
}

std::optional<QPoint> Viewport::shiftFrom(const Viewport &earlier) const
{
    if (m_scale != earlier.m_scale || m_size != earlier.m_size)
        return {};
    // After a pan of 10 to the right this is -10: the earlier picture moves left.
    const QPointF shift = toPixels(earlier.m_centre) - middlePixel();
    // Shifted by a full width or height, the two pictures share nothing.
    if (std::abs(shift.x()) >= m_size.width() || std::abs(shift.y()) >= m_size.height())
        return {};
    constexpr double roundingError = 1e-3;
    if ((shift - shift.toPoint()).manhattanLength() > roundingError)
        return {};
    return shift.toPoint();
}

} // namespace mapkit
