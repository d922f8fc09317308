/*
 * Collects the named administrative areas and places of an extract, then tells which of them a
 * point belongs to. Both enter through add(), which sorts elements by shape; what is added after a
 * call of surroundings() is missing from its answer. Areas decide by their outlines, places by
 * distance weighed against the reach of their kind. Both answers go into the same address columns,
 * areas first.
 */
#include "gazetteer.h"

#include "paths.h"
#include "tagrules.h"

#include <QLineF>

namespace mapkit {

using format::Column;

/// How far from its node a place extends, in map units.
constexpr double cityReach = 16000;
// Keyed by the kinds that the rules of Layer::Places give, not by the raw tag, so a borough is
// found as "suburb". A kind missing here would get a reach of 0 and match nothing.
static const QHash<QString, std::pair<Column, double>> placeKinds = {
    {"city", {Column::City, cityReach}}, {"town", {Column::City, 8000}},    {"village", {Column::City, 3000}},
    {"suburb", {Column::Suburb, 1500}},  {"hamlet", {Column::Suburb, 800}},
};

static const QHash<QString, Column> adminLevels = {
    {"2", Column::Country}, {"4", Column::State},  {"6", Column::County},
    {"8", Column::City},    {"9", Column::Suburb}, {"10", Column::Suburb},
};

bool Gazetteer::add(const Element &element)
{
    if (element.name().isEmpty())
        return false;
    const QStringList names = {element.name(), element.tags.value("name:en")};
    return element.shape == Shape::Area ? addRegion(element, names)
                                        : element.shape == Shape::Point && addPlace(element, names);
}

bool Gazetteer::addRegion(const Element &element, const QStringList &names)
{
    const auto level = adminLevels.find(element.tags.value("admin_level"));
    if (level == adminLevels.end() || element.tags.value("boundary") != "administrative")
        return false;
    // Every address within the bounds is tested against every point of the outline.
    constexpr double stepsAcross = 500;
    Region region = {*level, names, element.bounds(), {}};
    for (const QVector<QPolygonF> &part : element.parts) {
        // In an area 50000 wide, points closer than 100 to the last one kept are dropped.
        for (const QPolygonF &ring : part)
            region.rings.append(thinned(ring, region.bounds.width() / stepsAcross));
    }
    m_regions.push_back(region);
    return true;
}

bool Gazetteer::addPlace(const Element &element, const QStringList &names)
{
    const TagRule *rule = ruleFor(Layer::Places, element.tags);
    if (!rule)
        return false;
    const auto [column, reach] = placeKinds.value(rule->kind);
    m_placesByY.emplace(element.centre().y(), Place{column, names, element.centre(), reach});
    return true;
}

Gazetteer::Names Gazetteer::surroundings(const QPointF &point) const
{
    Names names;
    const auto encloses = [&point](const QPolygonF &ring) { return ring.containsPoint(point, Qt::OddEvenFill); };
    for (const Region &region : m_regions) {
        // An odd count means inside: within a hole both the outer and the inner ring enclose the
        // point, which makes 2. The bounds are tested first because that is cheap.
        if (region.bounds.contains(point) && std::ranges::count_if(region.rings, encloses) % 2 == 1)
            names[region.column] += region.names;
    }
    // Many extracts have no complete outlines, and a village may be known by its own name as by its municipality's.
    names[Column::Suburb] += nearestPlace(point, Column::Suburb);
    names[Column::City] += nearestPlace(point, Column::City);
    return names;
}

QStringList Gazetteer::nearestPlace(const QPointF &point, Column column) const
{
    QStringList names;
    double nearest = 1;
    // No reach may exceed cityReach, or places outside this strip would be missed.
    const auto end = m_placesByY.upper_bound(point.y() + cityReach);
    for (auto entry = m_placesByY.lower_bound(point.y() - cityReach); entry != end; ++entry) {
        const Place &place = entry->second;
        // Distance counts as a share of the reach, and 1 or more is too far. A city 6000 away
        // scores 0.375 and a village 1500 away 0.5, so the city wins.
        const double distance = QLineF(point, place.position).length() / place.reach;
        if (place.column == column && distance < nearest) {
            nearest = distance;
            names = place.names;
        }
    }
    return names;
}

} // namespace mapkit
