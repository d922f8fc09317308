#include "canvas.h"

#include "mapdata.h"

#include <QPainter>
#include <QtEndian>

namespace mapkit {

/// In pixels: how far from its line or point anything is drawn. Half of the widest road at the closest scale.
constexpr int strokeReach = 32;
/// In pixels: how far outside the view an object may lie and still show with its label.
constexpr int symbolReach = 100;
constexpr int symbolCacheBytes = 16 << 20;
constexpr char creditLayer[] = "credit";

static void copyPixels(QImage &target, const QImage &source, const QPoint &position)
{
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(position, source);
}

Canvas::Canvas(MapData &mapData, std::unique_ptr<Renderer> renderer)
    : m_mapData(mapData)
    , m_renderer(std::move(renderer))
    , m_symbols(symbolCacheBytes)
{}

std::optional<Bitmap> Canvas::draw(const Viewport &view, const QList<MapObject> &objects, bool mayShift)
{
    if (m_composed.size() != view.size())
        m_composed = QImage(view.size(), QImage::Format_RGBX8888);
    updateMap(view, mayShift);
    if (m_map.isNull() || m_composed.isNull())
        return {};
    copyPixels(m_composed, m_map, {});

    QPainter painter(&m_composed);
    const auto place = [&painter](const QImage &symbol, const QPoint &point) {
        painter.drawImage(point + symbol.offset(), symbol);
    };
    const QRectF reach = QRectF(m_composed.rect()).adjusted(-symbolReach, -symbolReach, symbolReach, symbolReach);
    for (const MapObject &object : objects) {
        const QPointF point = view.toPixels(object.centre);
        if (reach.contains(point))
            place(symbol(object.layer, object.attributes), point.toPoint());
    }
    place(symbol(creditLayer, {}), m_composed.rect().bottomRight());
    painter.end();

    // The image has the bytes of a pixel in the opposite order.
    qbswap<sizeof(quint32)>(m_composed.bits(), m_composed.sizeInBytes() / sizeof(quint32), m_composed.bits());
    return Bitmap{m_composed.width(), m_composed.height(), m_composed.bytesPerLine(), m_composed.constBits()};
}

void Canvas::updateMap(const Viewport &view, bool mayShift)
{
    const std::optional<QPoint> shift = m_map.isNull() ? std::nullopt : view.shiftFrom(m_mapView);
    if (shift == QPoint() && (mayShift || !m_hasBareStrips))
        return;

    m_hasBareStrips = shift && mayShift;
    if (m_hasBareStrips)
        shiftMap(view, *shift);
    else
        m_map = drawMap(view, Lettering::With);
    m_mapView = view;
}

void Canvas::shiftMap(const Viewport &view, const QPoint &shift)
{
    // The last composed picture is spent, so its memory can take the moved one.
    copyPixels(m_composed, m_map, shift);
    m_map.swap(m_composed);
    for (const QRect &strip : QRegion(m_map.rect()) - m_map.rect().translated(shift)) {
        const QImage picture = drawMap(view.part(strip), Lettering::Without);
        if (picture.isNull()) {
            m_map = {};
            return;
        }
        copyPixels(m_map, picture, strip.topLeft());
    }
}

QImage Canvas::drawMap(const Viewport &view, Lettering lettering)
{
    const double margin = strokeReach * view.scale();
    // A band holds houses from a farther scale than the sheet draws them, and reading them is slow.
    const auto shown = [&](Layer layer) { return m_renderer->showsLayerAt(layer, view.scale()); };
    const auto features =
        m_mapData.features(view.box().adjusted(-margin, -margin, margin, margin), view.scale(), lettering, shown);
    return features ? m_renderer->drawMap(*features, view) : QImage();
}

QImage Canvas::symbol(const QString &layer, const Attributes &attributes)
{
    const QStringList key = QStringList{layer} + attributes.keys() + attributes.values();
    if (const QImage *kept = m_symbols.object(key))
        return *kept;
    const QImage symbol = m_renderer->drawSymbol(layer, attributes);
    m_symbols.insert(key, new QImage(symbol), symbol.sizeInBytes());
    return symbol;
}

} // namespace mapkit
