#include "canvas.h"

#include "mapdata.h"

#include <QPainter>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>

namespace mapkit {

/// In pixels: how far from its line or point anything is drawn. Half of the widest road at the closest scale.
constexpr int strokeReach = 32;
/// In pixels: how much of the map is kept around the view on every side, and how much of it is drawn ahead of a drag,
/// so that most steps of a drag only paint what is kept.
constexpr int keptMargin = 64;
constexpr int drawnAhead = 32;
/// How many steps of a drag a strip drawn ahead covers, at most.
constexpr double stepsPerStrip = 2.5;
/// The same for a strip whose features were not read ahead, as at the start of a drag or where it turns: enough that
/// the next step draws nothing, and reads ahead for the one after it.
constexpr double stepsPerUnreadStrip = 2;
constexpr char creditLayer[] = "credit";

namespace {

/// From the renderer's RGBX8888 to RGB32, in the same pass as the copy.
void copyPixels(QImage &target, const QImage &rgbx, const QPoint &position)
{
    const QRect part = QRect(position, rgbx.size()) & target.rect();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto *source =
            reinterpret_cast<const quint32 *>(rgbx.constScanLine(y - position.y())) + (part.left() - position.x());
        auto *row = reinterpret_cast<quint32 *>(target.scanLine(y)) + part.left();
        for (int x = 0; x < part.width(); ++x) {
            const quint32 pixel = qFromLittleEndian(source[x]);
            row[x] = 0xff000000u | (pixel & 0xff) << 16 | (pixel & 0xff00) | (pixel >> 16 & 0xff);
        }
    }
}

/// Moves the pixels within the image; what they leave keeps its old pixels.
void shiftPixels(QImage &image, const QPoint &shift)
{
    const int width = image.width() - std::abs(shift.x());
    if (width <= 0 || std::abs(shift.y()) >= image.height())
        return;
    const int count = image.height() - std::abs(shift.y());
    for (int i = 0; i < count; ++i) {
        // Rows are taken in the order that never overwrites a row before it has moved.
        const int y = shift.y() > 0 ? image.height() - 1 - i : i;
        uchar *target = image.scanLine(y) + std::max(0, shift.x()) * sizeof(quint32);
        const uchar *source = image.constScanLine(y - shift.y()) + std::max(0, -shift.x()) * sizeof(quint32);
        std::memmove(target, source, width * sizeof(quint32));
    }
}

/// Where the view's top left corner lies in the picture of the other view; empty unless whole pixels do it.
std::optional<QPoint> cornerIn(const Viewport &picture, const Viewport &view)
{
    if (picture.scale() != view.scale())
        return {};
    const QPointF corner = picture.toPixels(view.toMap(QPointF()));
    constexpr double roundingError = 1e-3;
    if (!std::isfinite(corner.x()) || !std::isfinite(corner.y())
        || (corner - corner.toPoint()).manhattanLength() > roundingError)
        return {};
    return corner.toPoint();
}

/// What is drawn where the rectangle does not cover the other, in few rectangles.
QRegion missingFrom(const QRect &kept, const QRect &wanted)
{
    return QRegion(kept.isEmpty() ? wanted : kept | wanted) - kept;
}

/// The view with what is drawn ahead of the drag too, so that the next steps find their map drawn.
QRect aheadOf(const QRect &shown, const QPoint &motion)
{
    return shown.adjusted(motion.x() < 0 ? -drawnAhead : 0, motion.y() < 0 ? -drawnAhead : 0,
                          motion.x() > 0 ? drawnAhead : 0, motion.y() > 0 ? drawnAhead : 0);
}

/// What reaches into the view's picture.
QRectF featureBox(const Viewport &view)
{
    const double margin = strokeReach * view.scale();
    return view.box().adjusted(-margin, -margin, margin, margin);
}

} // namespace

Canvas::Canvas(MapData &mapData, std::unique_ptr<Renderer> renderer)
    : m_mapData(mapData)
    , m_renderer(std::move(renderer))
    , m_overlay(*m_renderer)
{}

bool Canvas::paint(QPainter &painter, const Viewport &view, const std::deque<WritableMap> &maps, bool mayShift)
{
    // The objects are drawn into the kept picture, and move along with it.
    const bool drawn = m_overlay.update(view.scale(), maps) ? drawAtRest(view) : updateMap(view, mayShift);
    if (!drawn)
        return false;
    painter.drawImage(QPoint(), m_map, QRect(m_corner, view.size()));
    if (m_credit.isNull())
        m_credit = m_renderer->drawSymbol(creditLayer, {});
    painter.drawImage(QPoint(view.size().width() - 1, view.size().height() - 1) + m_credit.offset(), m_credit);
    return true;
}

std::optional<Bitmap> Canvas::draw(const Viewport &view, const std::deque<WritableMap> &maps, bool mayShift)
{
    if (m_composed.size() != view.size())
        m_composed = QImage(view.size(), QImage::Format_RGB32);
    if (m_composed.isNull())
        return {};
    QPainter painter(&m_composed);
    const bool drawn = paint(painter, view, maps, mayShift);
    painter.end();
    if (!drawn)
        return {};
    // A bitmap has the alpha byte where RGB32 has blue.
    auto *pixels = reinterpret_cast<quint32 *>(m_composed.bits());
    for (qsizetype i = 0; i < m_composed.sizeInBytes() / qsizetype(sizeof(quint32)); ++i)
        pixels[i] = std::rotl(pixels[i], 8);
    return Bitmap{m_composed.width(), m_composed.height(), m_composed.bytesPerLine(), m_composed.constBits()};
}

bool Canvas::updateMap(const Viewport &view, bool mayShift)
{
    const QSize keptSize = view.size() + 2 * QSize(keptMargin, keptMargin);
    const std::optional<QPoint> corner =
        m_map.isNull() || m_map.size() != keptSize ? std::nullopt : cornerIn(m_mapView, view);
    if (!mayShift || !corner)
        return corner == m_corner && !m_hasBareStrips ? true : drawAtRest(view);

    // A resting view draws its lettering anew for the place where it comes to rest.
    const QPoint motion = *corner - m_corner;
    m_hasBareStrips = m_hasBareStrips || !motion.isNull();
    m_corner = *corner;
    if (!m_map.rect().contains(QRect(m_corner, view.size())))
        moveMap(view);
    const QRect shown(m_corner, view.size());
    if (m_drawn.contains(shown)) {
        // A step that draws nothing moves the kept picture if the next step would have to, so that none does both,
        // and reads the features of what the next step draws.
        if (!m_map.rect().contains(aheadOf(shown, motion).translated(motion)))
            moveMap(view);
        readAhead(QRect(m_corner + motion, view.size()), motion);
        return true;
    }
    const QRect wanted = wantedFor(shown, motion, stepsPerStrip);
    return drawMissing(m_aheadBox.contains(featureBox(m_mapView.part(stripsFor(wanted))))
                           ? wanted
                           : wantedFor(shown, motion, stepsPerUnreadStrip));
}

QRect Canvas::wantedFor(const QRect &shown, const QPoint &motion, double steps) const
{
    QRect wanted = aheadOf(shown, motion);
    if (!m_drawn.isEmpty()) {
        // Strips no wider than a few steps: with one on two steps of five, most steps draw nothing, and the others
        // not much more than they must. The view was within what is drawn before this step, so such a strip still
        // reaches past it.
        const QPoint stripWidth(std::ceil(steps * std::abs(motion.x())), std::ceil(steps * std::abs(motion.y())));
        if (motion.x() > 0)
            wanted.setRight(std::min(wanted.right(), m_drawn.right() + stripWidth.x()));
        if (motion.x() < 0)
            wanted.setLeft(std::max(wanted.left(), m_drawn.left() - stripWidth.x()));
        if (motion.y() > 0)
            wanted.setBottom(std::min(wanted.bottom(), m_drawn.bottom() + stripWidth.y()));
        if (motion.y() < 0)
            wanted.setTop(std::max(wanted.top(), m_drawn.top() - stripWidth.y()));
    }
    return wanted & m_map.rect();
}

QRect Canvas::stripsFor(const QRect &wanted) const
{
    QRect strips;
    for (const QRect &strip : missingFrom(keptFor(wanted), wanted))
        strips |= strip;
    return strips;
}

void Canvas::readAhead(const QRect &nextShown, const QPoint &motion)
{
    if (m_drawn.contains(nextShown))
        return;
    const QRect strips = stripsFor(wantedFor(nextShown, motion, stepsPerStrip));
    if (strips.isEmpty())
        return;
    // A pixel more, which the rounding of map units to pixels cannot take away.
    m_aheadBox = featureBox(m_mapView.part(strips.adjusted(-1, -1, 1, 1)));
    m_mapData.readAhead(m_aheadBox, m_mapView.scale(), Lettering::Without, shownLayers(m_mapView.scale()));
}

bool Canvas::drawAtRest(const Viewport &view)
{
    m_hasBareStrips = false;
    m_aheadBox = {};
    m_corner = QPoint(keptMargin, keptMargin);
    m_mapView = view.part(QRect(-m_corner, view.size() + 2 * QSize(keptMargin, keptMargin)));
    const QImage picture = drawMap(view, Lettering::With);
    if (m_map.size() != m_mapView.size())
        m_map = QImage(m_mapView.size(), QImage::Format_RGB32);
    if (picture.isNull() || m_map.isNull()) {
        m_map = {};
        return false;
    }
    copyPixels(m_map, picture, m_corner);
    m_drawn = QRect(m_corner, view.size());
    drawObjects(m_drawn, true);
    return true;
}

void Canvas::moveMap(const Viewport &view)
{
    const QPoint centred(keptMargin, keptMargin);
    const QPoint shift = centred - m_corner;
    shiftPixels(m_map, shift);
    m_drawn = m_drawn.translated(shift) & m_map.rect();
    m_mapView = view.part(QRect(-centred, m_map.size()));
    m_corner = centred;
}

QRect Canvas::keptFor(const QRect &wanted) const
{
    // What is drawn stays one rectangle. Of the earlier one, the part that leaves the least to draw is kept: all of
    // it, or only its columns or rows that the wanted one spans.
    const auto area = [](const QRegion &region) {
        int pixels = 0;
        for (const QRect &rect : region)
            pixels += rect.width() * rect.height();
        return pixels;
    };
    const QRect columns(QPoint(wanted.left(), m_drawn.top()), QPoint(wanted.right(), m_drawn.bottom()));
    const QRect rows(QPoint(m_drawn.left(), wanted.top()), QPoint(m_drawn.right(), wanted.bottom()));
    QRect kept = m_drawn;
    for (const QRect &part : {m_drawn & columns, m_drawn & rows}) {
        if (area(missingFrom(part, wanted)) < area(missingFrom(kept, wanted)))
            kept = part;
    }
    return kept;
}

bool Canvas::drawMissing(const QRect &wanted)
{
    const QRect kept = keptFor(wanted);
    m_drawn = kept;
    for (const QRect &strip : missingFrom(kept, wanted)) {
        const QImage picture = drawMap(m_mapView.part(strip), Lettering::Without);
        if (picture.isNull()) {
            m_map = {};
            return false;
        }
        copyPixels(m_map, picture, strip.topLeft());
        drawObjects(strip, false);
    }
    m_drawn = kept.isEmpty() ? wanted : kept | wanted;
    return true;
}

void Canvas::drawObjects(const QRect &part, bool atRest)
{
    // Each part gets what a picture of the whole would have there, since the objects are drawn in the same order.
    QPainter painter(&m_map);
    painter.setClipRect(part);
    if (atRest)
        m_overlay.drawKept(painter, m_mapView, part);
    else
        m_overlay.draw(painter, m_mapView, part);
}

std::function<bool(Layer)> Canvas::shownLayers(double scale) const
{
    // A band holds houses from a farther scale than the sheet draws them, and reading them is slow.
    return [this, scale](Layer layer) { return m_renderer->showsLayerAt(layer, scale); };
}

QImage Canvas::drawMap(const Viewport &view, Lettering lettering)
{
    const auto features = m_mapData.features(featureBox(view), view.scale(), lettering, shownLayers(view.scale()));
    return features ? m_renderer->drawMap(*features, view) : QImage();
}

} // namespace mapkit
