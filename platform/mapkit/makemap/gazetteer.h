#pragma once

#include "platform/mapkit/makemap/element.h"
#include "platform/mapkit/mapformat.h"

#include <map>
#include <vector>

namespace mapkit {

/// Knows the places and the administrative areas of an extract, and tells within which a point lies.
class Gazetteer
{
public:
    /// For each column of the address index the names that apply, the surest first.
    using Names = std::array<QStringList, format::ColumnCount>;

    /// Whether the element is a place or an administrative area, and so was taken.
    bool add(const Element &element);
    Names surroundings(const QPointF &point) const;

private:
    struct Region {
        format::Column column;
        QStringList names;
        QRectF bounds;
        QVector<QPolygonF> rings;
    };

    struct Place {
        format::Column column;
        QStringList names;
        QPointF position;
        double reach;
    };

    bool addRegion(const Element &element, const QStringList &names);
    bool addPlace(const Element &element, const QStringList &names);
    QStringList nearestPlace(const QPointF &point, format::Column column) const;

    std::vector<Region> m_regions;
    std::multimap<double, Place> m_placesByY;
};

} // namespace mapkit
