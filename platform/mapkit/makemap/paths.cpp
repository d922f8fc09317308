/*
 * Measures, thins and joins lines by their plain coordinates, keeping no state between calls.
 */
#include "paths.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <map>

namespace mapkit {

double lengthOf(const QPolygonF &line)
{
    double length = 0;
    for (int i = 1; i < line.size(); ++i)
        length += QLineF(line[i - 1], line[i]).length();
    return length;
}

// Adds up signed trapezoids between the edges and the x axis. The ring must repeat its first point
// at the end, or its closing edge is not counted.
double areaOf(const QPolygonF &ring)
{
    double twice = 0;
    for (int i = 1; i < ring.size(); ++i)
        twice += (ring[i].x() - ring[i - 1].x()) * (ring[i].y() + ring[i - 1].y());
    return std::abs(twice) / 2;
}

QPolygonF thinned(const QPolygonF &path, double distance)
{
    QPolygonF kept;
    for (const QPointF &point : path) {
        // With a distance of 5, points at 0, 3, 5, 9 and 10 along a line leave 0, 5 and 10.
        if (kept.isEmpty() || &point == &path.last() || QLineF(kept.last(), point).length() >= distance)
            kept.append(point);
    }
    return kept;
}

QVector<QPolygonF> joined(QVector<QPolygonF> lines)
{
    const auto key = [](const QPointF &point) { return std::pair(point.x(), point.y()); };
    // Points into `lines`, which must not be resized from here on. Only ends with exactly equal
    // coordinates meet.
    std::multimap<std::pair<double, double>, QPolygonF *> byEnd;
    for (QPolygonF &line : lines) {
        byEnd.emplace(key(line.first()), &line);
        byEnd.emplace(key(line.last()), &line);
    }

    // A line that has been used is left empty.
    const auto extend = [&](QPolygonF &chain) {
        const auto [first, last] = byEnd.equal_range(key(chain.last()));
        const auto unused = std::find_if(first, last, [](const auto &end) { return !end.second->isEmpty(); });
        if (unused == last)
            return false;
        QPolygonF next = std::exchange(*unused->second, {});
        // A line found by its last point is turned, so that the shared point comes first and can
        // be dropped.
        if (key(next.first()) != key(chain.last()))
            std::ranges::reverse(next);
        chain += next.mid(1);
        return true;
    };

    QVector<QPolygonF> chains;
    for (QPolygonF &line : lines) {
        if (line.isEmpty())
            continue;
        QPolygonF chain = std::exchange(line, {});
        while (extend(chain)) {
        }
        // Turned round so that extend() can grow the other end. The chain therefore comes out
        // running against the line it began with.
        std::ranges::reverse(chain);
        while (extend(chain)) {
        }
        chains.append(chain);
    }
    return chains;
}

} // namespace mapkit
