/*
 * Cuts lines at the edge of a box and closes what was cut by going along that edge. A place on the
 * edge is a single number that grows clockwise from the north-west corner; y grows northwards, so
 * the rectangle's bottom() is its north side. For outlines, clipped gives the stretches inside and
 * bridged joins them the shorter way round. For the sea, seaWithin chains the coastlines, clips
 * them, takes loose ends to the edge and then walks clockwise from each exit to the next entry.
 * That walk relies on coastlines having the sea on their right.
 */
#include "boxedges.h"

#include "paths.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace mapkit {

namespace {

/// Ends of a gap nearer to the edge than this share of the box's shorter side are taken to be cut by it.
constexpr double nearEdgeShare = 0.125;
/// In map units: a point this close to the edge lies on it.
constexpr double onEdge = 0.01;

// fmod keeps the sign of the value, so a negative rest is lifted by one period: -20 with a period
// of 320 gives 300.
double modulo(double value, double period)
{
    const double rest = std::fmod(value, period);
    return rest < 0 ? rest + period : rest;
}

/// Positive when the ring runs anticlockwise.
double signedArea(const QPolygonF &ring)
{
    // The ring must repeat its first point at the end, as the side from last to first is not added
    // here.
    double twice = 0;
    for (int i = 1; i < ring.size(); ++i)
        twice += ring[i - 1].x() * ring[i].y() - ring[i].x() * ring[i - 1].y();
    return twice / 2;
}

using Key = std::pair<double, double>;

Key keyOf(const QPointF &point)
{
    return {point.x(), point.y()};
}

/// The lines, with each that begins where another ends appended to it. Directions are kept.
QVector<QPolygonF> chained(const QVector<QPolygonF> &lines)
{
    // Ends meet only when their coordinates are exactly equal; there is no tolerance. Every line
    // needs at least one point.
    std::multimap<Key, int> byStart;
    for (int i = 0; i < lines.size(); ++i)
        byStart.emplace(keyOf(lines[i].first()), i);
    std::vector<bool> used(lines.size());
    const auto takeStartingAt = [&](const QPointF &point) {
        const auto [first, last] = byStart.equal_range(keyOf(point));
        for (auto entry = first; entry != last; ++entry) {
            if (!used[entry->second]) {
                used[entry->second] = true;
                return entry->second;
            }
        }
        return -1;
    };

    // A chain that began in the middle of a longer one is taken in when that reaches it.
    std::map<Key, int> chainByStart;
    QVector<QPolygonF> chains;
    for (int i = 0; i < lines.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        QPolygonF chain = lines[i];
        while (chain.first() != chain.last()) {
            const int next = takeStartingAt(chain.last());
            if (next < 0)
                break;
            // The first point of the next line is the last of the chain, so it is skipped.
            chain += lines[next].mid(1);
        }
        chains.append(chain);
    }
    // Chains that meet end to start, which the order of the lines left apart, are joined.
    bool joinedAny = true;
    // With the lines B to C and then A to B, the first pass leaves two chains, since B to C was
    // already used when A to B looked for it. Each round here joins one such pair, so the loop
    // ends when no pair is left.
    while (joinedAny) {
        joinedAny = false;
        // Removing a chain shifts the indexes of those after it, so the table is built anew after
        // every join.
        chainByStart.clear();
        for (int i = 0; i < chains.size(); ++i) {
            if (chains[i].first() != chains[i].last())
                chainByStart.emplace(keyOf(chains[i].first()), i);
        }
        for (int i = 0; i < chains.size() && !joinedAny; ++i) {
            if (chains[i].first() == chains[i].last())
                continue;
            const auto next = chainByStart.find(keyOf(chains[i].last()));
            if (next != chainByStart.end() && next->second != i) {
                chains[i] += chains[next->second].mid(1);
                chains.removeAt(next->second);
                joinedAny = true;
            }
        }
    }
    return chains;
}

/// Around the edge, where the sea lies to the right of every coastline, each coastline that leaves the box is
/// followed by one that comes in. Where a coastline drawn the wrong way round breaks that rule, the shorter of the
/// two is left out, so that one bad way cannot flood the land.
void dropContradictions(QVector<QPolygonF> &pieces, const BoxEdge &edge)
{
    for (;;) {
        std::vector<std::tuple<double, bool, int>> ends;
        for (int i = 0; i < pieces.size(); ++i) {
            ends.emplace_back(edge.along(pieces[i].first()), true, i);
            ends.emplace_back(edge.along(pieces[i].last()), false, i);
        }
        // At equal positions an end that leaves sorts before one that comes in, as false is less
        // than true.
        std::ranges::sort(ends);
        int dropped = -1;
        for (size_t i = 0; i < ends.size() && dropped < 0; ++i) {
            const auto &[position, comesIn, piece] = ends[i];
            // The last end is compared with the first, since the edge is a closed loop. With
            // entries at 10 and 50 and exits at 90 and 200, the entries at 10 and 50 clash, and
            // the shorter of their pieces goes.
            const auto &[nextPosition, nextComesIn, nextPiece] = ends[(i + 1) % ends.size()];
            if (comesIn == nextComesIn)
                dropped = lengthOf(pieces[piece]) < lengthOf(pieces[nextPiece]) ? piece : nextPiece;
        }
        if (dropped < 0)
            return;
        // Indexes and neighbours change with the removal, so the ends are gathered again. Each
        // round has one piece fewer.
        pieces.removeAt(dropped);
    }
}

} // namespace

// Normalized, because clamping and the distances along the sides need left below right and top
// below bottom.
BoxEdge::BoxEdge(const QRectF &box)
    : m_box(box.normalized())
{}

// The inverse of along: the position is walked off side by side, north, east, south, west.
QPointF BoxEdge::nearest(const QPointF &point) const
{
    const double t = along(point);
    const double w = m_box.width();
    const double h = m_box.height();
    if (t < w)
        return {m_box.left() + t, m_box.bottom()};
    if (t < w + h)
        return {m_box.right(), m_box.bottom() - (t - w)};
    if (t < 2 * w + h)
        return {m_box.right() - (t - w - h), m_box.top()};
    return {m_box.left(), m_box.top() + (t - 2 * w - h)};
}

// In a box 100 wide and 60 high with its origin at 0, the point (100, 50) lies on the east side,
// 10 below the north-east corner, and gets 100 + 10 = 110. A point inside is measured at the side
// nearest to it, and one outside is first clamped to the box. At a tie the order of the tests
// decides.
double BoxEdge::along(const QPointF &point) const
{
    const double x = std::clamp(point.x(), m_box.left(), m_box.right());
    const double y = std::clamp(point.y(), m_box.top(), m_box.bottom());
    const double w = m_box.width();
    const double h = m_box.height();
    const double toNorth = m_box.bottom() - y;
    const double toEast = m_box.right() - x;
    const double toSouth = y - m_box.top();
    const double toWest = x - m_box.left();
    const double least = std::min({toNorth, toEast, toSouth, toWest});
    if (least == toNorth)
        return x - m_box.left();
    if (least == toEast)
        return w + toNorth;
    if (least == toSouth)
        return w + h + toEast;
    return modulo(2 * w + h + toSouth, perimeter());
}

QPolygonF BoxEdge::cornersClockwise(double from, double to) const
{
    const double w = m_box.width();
    const double h = m_box.height();
    const std::pair<double, QPointF> corners[] = {{0, {m_box.left(), m_box.bottom()}},
                                                  {w, {m_box.right(), m_box.bottom()}},
                                                  {w + h, {m_box.right(), m_box.top()}},
                                                  {2 * w + h, {m_box.left(), m_box.top()}}};
    // In the same box, from 90 to 170 is a distance of 80; the corners at 100 and 160 lie 10 and
    // 70 ahead and are passed. Going from 300 to 20 wraps round and passes the corner at 0. Equal
    // positions pass none, and neither does a corner at which the way starts or ends.
    const double distance = modulo(to - from, perimeter());
    // Sorted by the distance ahead, so that the corners come in the order of the walk, not of the
    // table.
    std::map<double, QPointF> passed;
    for (const auto &[position, corner] : corners) {
        const double ahead = modulo(position - from, perimeter());
        if (ahead > 0 && ahead < distance)
            passed.emplace(ahead, corner);
    }
    QPolygonF result;
    for (const auto &[ahead, corner] : passed)
        result.append(corner);
    return result;
}

QPolygonF BoxEdge::shortcut(const QPointF &from, const QPointF &to) const
{
    const double limit = nearEdgeShare * std::min(m_box.width(), m_box.height());
    const auto isNear = [&](const QPointF &point) { return QLineF(point, nearest(point)).length() < limit; };
    // An empty result leaves the two ends to be joined by a straight line, as the gap may not come
    // from the box.
    if (!isNear(from) || !isNear(to))
        return {};
    const double start = along(from);
    const double end = along(to);
    QPolygonF way(QVector<QPointF>{nearest(from)});
    // More than half the perimeter clockwise means that the other way is shorter; its corners are
    // found clockwise from the far end and then reversed.
    if (modulo(end - start, perimeter()) <= perimeter() / 2) {
        way += cornersClockwise(start, end);
    } else {
        QPolygonF back = cornersClockwise(end, start);
        std::ranges::reverse(back);
        way += back;
    }
    way.append(nearest(to));
    return way;
}

QVector<QPolygonF> BoxEdge::clipped(const QPolygonF &line) const
{
    QVector<QPolygonF> stretches;
    QPolygonF current;
    const auto finish = [&] {
        if (current.size() >= 2)
            stretches.append(current);
        current.clear();
    };
    for (int i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1];
        const QPointF b = line[i];
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        // Each segment is a + t * (b - a) with t from 0 to 1, and each side narrows that range. A
        // negative p means coming in across the side, a positive one going out, and 0 running
        // parallel to it. From (-50, 30) to (50, 30) with the left side at 0, the first r is -50 /
        // -100 = 0.5, so the stretch begins halfway, at (0, 30).
        const double p[] = {-dx, dx, -dy, dy};
        const double q[] = {a.x() - m_box.left(), m_box.right() - a.x(), a.y() - m_box.top(), m_box.bottom() - a.y()};
        double enter = 0;
        double leave = 1;
        bool inside = true;
        for (int side = 0; side < 4 && inside; ++side) {
            if (p[side] == 0) {
                inside = q[side] >= 0;
            } else if (const double r = q[side] / p[side]; p[side] < 0) {
                inside = r <= leave;
                enter = std::max(enter, r);
            } else {
                inside = r >= enter;
                leave = std::min(leave, r);
            }
        }
        if (!inside) {
            finish();
            continue;
        }
        // The segment starts outside, so what was gathered before does not connect with it.
        if (enter > 0)
            finish();
        if (current.isEmpty())
            current.append(a + enter * (b - a));
        current.append(a + leave * (b - a));
        if (leave < 1)
            finish();
    }
    finish();

    // A ring that the box cuts begins and ends within one of its stretches.
    const bool isRing = line.size() > 3 && line.first() == line.last();
    // Both stretches meet at the point where the ring was opened. The last one runs into that
    // point and therefore goes in front, and the shared point is kept once.
    if (isRing && stretches.size() > 1 && stretches.first().first() == line.first()
        && stretches.last().last() == line.last()) {
        stretches.first() = stretches.takeLast() + stretches.first().mid(1);
    }
    return stretches;
}

QPolygonF bridged(const QVector<QPolygonF> &stretches, const BoxEdge &edge)
{
    QPolygonF ring;
    for (int i = 0; i < stretches.size(); ++i) {
        ring += stretches[i];
        // The last stretch is followed by the way back to the first, which closes the ring.
        ring += edge.shortcut(stretches[i].last(), stretches[(i + 1) % stretches.size()].first());
    }
    if (!ring.isEmpty() && ring.first() != ring.last())
        ring.append(ring.first());
    return ring;
}

QVector<QVector<QPolygonF>> seaWithin(const QVector<QPolygonF> &coastlines, const BoxEdge &edge)
{
    const QRectF &box = edge.box();
    // Rounding can put a cut point slightly outside the box, and that counts as on the edge too.
    const auto liesOnEdge = [&](const QPointF &point) {
        return QLineF(point, edge.nearest(point)).length() < onEdge || !box.contains(point);
    };

    QVector<QPolygonF> rings;
    QVector<QPolygonF> pieces;
    for (const QPolygonF &chain : chained(coastlines)) {
        const bool isRing = chain.size() > 3 && chain.first() == chain.last();
        for (QPolygonF stretch : edge.clipped(chain)) {
            // A ring that comes back closed was not cut. It takes no part in the walk along the
            // edge, and its direction decides at the end whether it is sea or land.
            if (isRing && stretch.first() == stretch.last()) {
                rings.append(stretch);
                continue;
            }
            // A coastline that ends within the box, where the extract lacks the rest, is taken on to the edge.
            if (!liesOnEdge(stretch.first()))
                stretch.prepend(edge.nearest(stretch.first()));
            if (!liesOnEdge(stretch.last()))
                stretch.append(edge.nearest(stretch.last()));
            pieces.append(stretch);
        }
    }

    QVector<QVector<QPolygonF>> seas;
    // This must come before the walk below, which takes for granted that exits and entries
    // alternate along the edge.
    dropContradictions(pieces, edge);
    if (pieces.isEmpty()) {
        // Without a coastline that crosses the box, it is sea around islands, or land around seas.
        const bool hasIslands = std::ranges::any_of(rings, [](const QPolygonF &ring) { return signedArea(ring) > 0; });
        // Without islands nothing is added here, and the clockwise rings further down are the only
        // seas.
        if (hasIslands) {
            const QPolygonF whole(
                QVector<QPointF>{box.bottomLeft(), box.bottomRight(), box.topRight(), box.topLeft(), box.bottomLeft()});
            seas.append({whole});
        }
    }

    // Each sea runs clockwise: along a coastline, then along the edge to where the next coastline comes in.
    const double perimeter = edge.perimeter();
    std::vector<bool> used(pieces.size());
    for (int start = 0; start < pieces.size(); ++start) {
        if (used[start])
            continue;
        QPolygonF outline;
        int current = start;
        for (int step = 0; step <= pieces.size(); ++step) {
            used[current] = true;
            outline += pieces[current];
            const double exit = edge.along(pieces[current].last());
            int next = -1;
            double nearest = perimeter + 1;
            for (int j = 0; j < pieces.size(); ++j) {
                // The starting piece stays a candidate although it is used, so that the walk can
                // close and next is always found.
                if (used[j] && j != start)
                    continue;
                // From an exit at 110 with a perimeter of 320, an entry at 200 is 90 ahead and one
                // at 90 is 300 ahead, so the walk goes on at 200.
                const double ahead = modulo(edge.along(pieces[j].first()) - exit, perimeter);
                if (ahead < nearest) {
                    nearest = ahead;
                    next = j;
                }
            }
            outline += edge.cornersClockwise(exit, edge.along(pieces[next].first()));
            if (next == start)
                break;
            current = next;
        }
        outline.append(outline.first());
        seas.append({outline});
    }

    for (const QPolygonF &ring : rings) {
        // A clockwise ring has the water inside and is a sea of its own. An anticlockwise one is
        // an island, added after the outline of a sea around it as a hole.
        if (signedArea(ring) < 0) {
            seas.append({ring});
            continue;
        }
        const auto around = std::ranges::find_if(seas, [&ring](const QVector<QPolygonF> &sea) {
            return sea.first().containsPoint(ring.first(), Qt::OddEvenFill);
        });
        if (around != seas.end())
            around->append(ring);
    }
    return seas;
}

} // namespace mapkit
