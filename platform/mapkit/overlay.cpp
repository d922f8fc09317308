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
        const auto cellOf = [](int pixel) { return int(std::floor(double(pixel) / cellSize)); };
        for (int y = cellOf(rect.top()); y <= cellOf(rect.bottom()); ++y) {
            for (int x = cellOf(rect.left()); x <= cellOf(rect.right()); ++x)
                visit(quint64(quint32(x)) << 32 | quint32(y));
        }
    }

    QHash<quint64, std::vector<QRect>> m_cells;
};

QRect rectOf(const QImage &picture)
{
    return {picture.offset(), picture.size()};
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
    return *m_hasLabelLayer.insert(layer, m_renderer.hasLayer(layer + labelLayerSuffix));
}

void Overlay::layOut(double scale, const std::deque<WritableMap> &maps)
{
    // Pictures that are still wanted move over from the last layout; the others are dropped with it.
    QHash<QStringList, int> index;
    std::vector<QImage> pictures;
    std::map<QString, std::vector<std::pair<int, Attributes>>> missing;
    const auto picture = [&](const QString &layer, const Attributes &attributes) {
        const QStringList key = QStringList{layer} + attributes.keys() + attributes.values();
        if (const auto found = index.constFind(key); found != index.constEnd())
            return *found;
        const int at = int(pictures.size());
        const auto kept = m_pictureIndex.constFind(key);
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
            one.centre = object.centre;
            if (hasLabelLayer(object.layer)) {
                Attributes symbolAttributes = object.attributes;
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
        const QPoint point = QPointF(one.centre.x() / scale, -one.centre.y() / scale).toPoint();
        const QRect styled = rectOf(pictures[one.label]);
        const QRect symbol = one.symbol >= 0 ? rectOf(pictures[one.symbol]) : QRect();
        const int middle = -styled.height() / 2;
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
        occupied.add(free->translated(point));
        one.labelOffset = free->topLeft();
    }

    m_scale = scale;
    m_placed = std::move(placed);
    m_pictures = std::move(pictures);
    m_pictureIndex = std::move(index);
}

bool Overlay::update(double scale, const std::deque<WritableMap> &maps)
{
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
    for (const Placed &one : m_placed) {
        if (one.symbol < 0)
            continue;
        const QImage &symbol = m_pictures[one.symbol];
        const QPoint point = view.toPixels(one.centre).toPoint();
        if (!symbol.isNull() && part.intersects(rectOf(symbol).translated(point)))
            painter.drawImage(point + symbol.offset(), symbol);
    }
    for (const Placed &one : m_placed) {
        if (one.label < 0)
            continue;
        const QImage &label = m_pictures[one.label];
        const QPoint corner = view.toPixels(one.centre).toPoint() + one.labelOffset;
        if (part.intersects(QRect(corner, label.size())))
            painter.drawImage(corner, label);
    }
}

} // namespace mapkit
