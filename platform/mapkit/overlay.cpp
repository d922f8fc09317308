/*
 * Turns map objects into placed pictures and paints them at whole pixels of a grid fixed by the
 * scale. update() compares the scale and the maps' revisions with the last ones and, on a change,
 * has layOut() collect pictures from the renderer, find a spot for each label and drop the cached
 * layer. draw() and drawKept() shift the placed pictures by the view's corner on that grid, so
 * update() has to come first, with the scale of the view to be drawn. draw() leaves the cache
 * alone, while drawKept() may replace it.
 */
#include "overlay.h"

#include "renderer.h"
#include "viewport.h"

#include <QPainter>

#include <cmath>

namespace mapkit {

namespace {

constexpr char labelLayerSuffix[] = "-labels";
/// In pixels, between a moved label and its symbol.
constexpr int labelGap = 2;

/// The labels placed so far, found by the square cells of the picture that they cover.
class Occupied
{
public:
    // Two rectangles that overlap share a pixel and so a cell, which is why looking through the
    // cells of this one is enough.
    bool intersects(const QRect &rect) const
    {
        bool found = false;
        forCells(rect, [&](quint64 cell) {
            const auto placed = m_cells.constFind(cell);
            if (placed != m_cells.constEnd())
                found =
                    found || std::ranges::any_of(*placed, [&](const QRect &other) { return other.intersects(rect); });
        });
        return found;
    }

    void add(const QRect &rect)
    {
        forCells(rect, [&](quint64 cell) { m_cells[cell].push_back(rect); });
    }

private:
    static constexpr int cellSize = 64;

    template <typename Visit>
    static void forCells(const QRect &rect, Visit visit)
    {
        // Grid coordinates may be negative, and integer division would round towards zero: pixel
        // -1 belongs to cell -1, not to cell 0 with pixels 0 to 63.
        const auto cellOf = [](int pixel) { return int(std::floor(double(pixel) / cellSize)); };
        for (int y = cellOf(rect.top()); y <= cellOf(rect.bottom()); ++y) {
            for (int x = cellOf(rect.left()); x <= cellOf(rect.right()); ++x)
                visit(quint64(quint32(x)) << 32 | quint32(y));
        }
    }

    QHash<quint64, std::vector<QRect>> m_cells;
};

/// In pixels: how much the layer holds beyond what a view asks for, on each side.
constexpr int layerMargin = 128;

QRect rectOf(const QImage &picture)
{
    return {picture.offset(), picture.size()};
}

/// The pixel of the scale's grid at the point, in map units.
QPoint gridPoint(const QPointF &point, double scale)
{
    // Map y grows to the north but pixel rows grow downwards, hence the sign: at scale 2 the point
    // (10, 6) lands on (5, -3).
    return QPointF(point.x() / scale, -point.y() / scale).toPoint();
}

/// The view's top left corner on the grid.
QPoint cornerOf(const Viewport &view)
{
    return gridPoint(view.toMap(QPointF()), view.scale());
}

qint64 areaOf(const QRect &rect)
{
    // Widened before multiplying, so that a large rectangle does not overflow int.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

} // namespace

Overlay::Overlay(Renderer &renderer)
    : m_renderer(renderer)
{}

bool Overlay::hasLabelLayer(const QString &layer)
{
    const auto known = m_hasLabelLayer.constFind(layer);
    if (known != m_hasLabelLayer.constEnd())
        return *known;
    // The answer is kept as long as the overlay, across layouts, so the renderer is asked once for
    // each layer name.
    return *m_hasLabelLayer.insert(layer, m_renderer.hasLayer(layer + labelLayerSuffix));
}

void Overlay::layOut(double scale, const std::deque<WritableMap> &maps)
{
    // Pictures that are still wanted move over from the last layout; the others are dropped with it.
    QHash<QStringList, int> index;
    std::vector<QImage> pictures;
    // By layer, the index in `pictures` to fill and what to draw there, so that one drawSymbols()
    // call serves all new pictures of a layer.
    std::map<QString, std::vector<std::pair<int, Attributes>>> missing;
    const auto picture = [&](const QString &layer, const Attributes &attributes) {
        const QStringList key = QStringList{layer} + attributes.keys() + attributes.values();
        if (const auto found = index.constFind(key); found != index.constEnd())
            return *found;
        const int at = int(pictures.size());
        const auto kept = m_pictureIndex.constFind(key);
        // A new picture holds its place as a null image until the loop over `missing` fills it in;
        // the index handed out stays valid meanwhile.
        pictures.push_back(kept == m_pictureIndex.constEnd() ? QImage() : m_pictures[*kept]);
        if (kept == m_pictureIndex.constEnd())
            missing[layer].emplace_back(at, attributes);
        index.insert(key, at);
        return at;
    };

    std::vector<Placed> placed;
    for (const WritableMap &map : maps) {
        for (const MapObject &object : map.objectsById()) {
            Placed one;
            one.point = gridPoint(object.centre, scale);
            if (hasLabelLayer(object.layer)) {
                Attributes symbolAttributes = object.attributes;
                // The label's text is stored under the empty key. Without it, objects that differ
                // only in their text share one symbol picture.
                const QString label = symbolAttributes.take(QString());
                one.symbol = picture(object.layer, symbolAttributes);
                if (!label.isEmpty())
                    one.label = picture(object.layer + labelLayerSuffix, object.attributes);
            } else {
                one.symbol = picture(object.layer, object.attributes);
            }
            placed.push_back(one);
        }
    }
    for (const auto &[layer, wanted] : missing) {
        std::vector<Attributes> attributes;
        for (const auto &each : wanted)
            attributes.push_back(each.second);
        // The images come back in the order of the attributes, which lets them be matched by
        // position.
        std::vector<QImage> drawn = m_renderer.drawSymbols(layer, attributes);
        for (std::size_t i = 0; i < wanted.size(); ++i)
            pictures[wanted[i].first] = std::move(drawn[i]);
    }

    // In the order of the objects, each label where it first fits, as it is styled or else below, right or left.
    Occupied occupied;
    for (Placed &one : placed) {
        if (one.label < 0 || pictures[one.label].isNull()) {
            one.label = -1;
            continue;
        }
        const QPoint point = one.point;
        // Relative to the object's point, as are all candidates; they are moved to the grid only
        // for the test against other labels.
        const QRect styled = rectOf(pictures[one.label]);
        const QRect symbol = one.symbol >= 0 ? rectOf(pictures[one.symbol]) : QRect();
        const int middle = -styled.height() / 2;
        // The second mirrors the label across the point's row: rows -30 to -19 shift by 49 to rows
        // 19 to 30. Beside a symbol that spans columns -10 to 9, a label 40 wide starts at 12 or
        // at -52, which leaves two clear columns either way.
        const QRect candidates[] = {
            styled,
            styled.translated(0, -styled.top() - styled.bottom()),
            QRect(QPoint(symbol.right() + 1 + labelGap, middle), styled.size()),
            QRect(QPoint(symbol.left() - labelGap - styled.width(), middle), styled.size()),
        };
        const auto free = std::ranges::find_if(
            candidates, [&](const QRect &rect) { return !occupied.intersects(rect.translated(point)); });
        if (free == std::end(candidates)) {
            one.label = -1;
            continue;
        }
        // Objects that come later have to keep clear of this spot, so earlier ones take
        // precedence.
        occupied.add(free->translated(point));
        one.labelOffset = free->topLeft();
    }

    m_scale = scale;
    // The old layer shows the previous placement, perhaps on another scale's grid. The members are
    // replaced only here because `picture` reads the old ones while it collects.
    m_layer = {};
    m_layerRect = {};
    m_placed = std::move(placed);
    m_pictures = std::move(pictures);
    m_pictureIndex = std::move(index);
}

bool Overlay::update(double scale, const std::deque<WritableMap> &maps)
{
    // One entry for each map, in order, so adding or removing a map also counts as a change.
    std::vector<quint64> revisions;
    for (const WritableMap &map : maps)
        revisions.push_back(map.revision());
    if (scale == m_scale && revisions == m_revisions)
        return false;
    layOut(scale, maps);
    m_revisions = std::move(revisions);
    return true;
}

void Overlay::draw(QPainter &painter, const Viewport &view, const QRect &part) const
{
    const QPoint corner = cornerOf(view);
    drawObjects(painter, corner, part.translated(corner));
}

void Overlay::drawKept(QPainter &painter, const Viewport &view, const QRect &part)
{
    const QPoint corner = cornerOf(view);
    const QRect wanted = part.translated(corner);
    if (!m_layerRect.contains(wanted)) {
        m_layer = {};
        m_layerRect = {};
        // A layer costs a pass over all of its pixels, which a few objects do not make up for.
        if (coveredPixels(wanted) <= areaOf(wanted)) {
            drawObjects(painter, corner, wanted);
            return;
        }
        // With this margin the view can move up to 128 pixels in any direction before the layer is
        // made again; a part of 256 by 256 gets a layer of 512 by 512.
        const QRect rect = wanted.adjusted(-layerMargin, -layerMargin, layerMargin, layerMargin);
        QImage layer(rect.size(), QImage::Format_ARGB32_Premultiplied);
        if (layer.isNull()) {
            drawObjects(painter, corner, wanted);
            return;
        }
        layer.fill(Qt::transparent);
        QPainter layerPainter(&layer);
        drawObjects(layerPainter, rect.topLeft(), rect);
        // The painter must let go of the image before it is moved into the member.
        layerPainter.end();
        m_layer = std::move(layer);
        m_layerRect = rect;
    }
    painter.drawImage(part.topLeft(), m_layer, wanted.translated(-m_layerRect.topLeft()));
}

qint64 Overlay::coveredPixels(const QRect &part) const
{
    qint64 pixels = 0;
    for (const Placed &one : m_placed) {
        if (one.symbol >= 0)
            pixels += areaOf(rectOf(m_pictures[one.symbol]).translated(one.point) & part);
        if (one.label >= 0)
            pixels += areaOf(QRect(one.point + one.labelOffset, m_pictures[one.label].size()) & part);
    }
    return pixels;
}

void Overlay::drawObjects(QPainter &painter, const QPoint &corner, const QRect &part) const
{
    for (const Placed &one : m_placed) {
        if (one.symbol < 0)
            continue;
        const QImage &symbol = m_pictures[one.symbol];
        if (!symbol.isNull() && part.intersects(rectOf(symbol).translated(one.point)))
            painter.drawImage(one.point - corner + symbol.offset(), symbol);
    }
    for (const Placed &one : m_placed) {
        if (one.label < 0)
            continue;
        // Never null here, since layOut() sets the index to -1 for a label without a picture;
        // symbols get no such treatment and are tested above.
        const QImage &label = m_pictures[one.label];
        const QPoint labelCorner = one.point + one.labelOffset;
        if (part.intersects(QRect(labelCorner, label.size())))
            painter.drawImage(labelCorner - corner, label);
    }
}

} // namespace mapkit
