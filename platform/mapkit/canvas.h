#pragma once

#include "platform/mapkit/overlay.h"
#include "platform/mapkit/renderer.h"
#include "platform/mapkit/viewport.h"

#include <deque>
#include <functional>

class QPainter;

namespace mapkit {

class MapData;

/// Each pixel is a little-endian 32-bit word: red in the top byte, then green and blue, and alpha in the low byte.
struct Bitmap {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    const uchar *pixels = nullptr;
};

/// Keeps the picture of the map that was last drawn, with room around the view, and the pictures of the objects, so
/// that little has to be drawn anew when the view is dragged or an object changes.
class Canvas
{
public:
    Canvas(MapData &mapData, std::unique_ptr<Renderer> renderer);

    /// Paints the view with the objects over the map, its top left corner at the painter's origin; false when the map
    /// cannot be drawn. If `mayShift`, and the view has only been panned, the kept picture is moved along and the
    /// strips that this uncovers go without lettering.
    bool paint(QPainter &painter, const Viewport &view, const std::deque<WritableMap> &maps, bool mayShift);
    /// The same as a bitmap, valid until the next call.
    std::optional<Bitmap> draw(const Viewport &view, const std::deque<WritableMap> &maps, bool mayShift);

private:
    bool updateMap(const Viewport &view, bool mayShift);
    bool drawAtRest(const Viewport &view);
    void moveMap(const Viewport &view);
    /// Of what `m_map` has, what a step that moved the view to `shown` draws.
    QRect wantedFor(const QRect &shown, const QPoint &motion, double steps) const;
    /// Of what is drawn, what stays when the wanted part is drawn.
    QRect keptFor(const QRect &wanted) const;
    /// Around all that drawing the wanted part draws.
    QRect stripsFor(const QRect &wanted) const;
    bool drawMissing(const QRect &wanted);
    /// If the step to `nextShown` would draw, reads the features that it would draw.
    void readAhead(const QRect &nextShown, const QPoint &motion);
    std::function<bool(Layer)> shownLayers(double scale) const;
    /// A view at rest draws them from the overlay's layer, which a drag leaves alone.
    void drawObjects(const QRect &part, bool atRest);
    QImage drawMap(const Viewport &view, Lettering lettering);

    MapData &m_mapData;
    std::unique_ptr<Renderer> m_renderer;
    Overlay m_overlay;
    /// The map with the objects over it, in the format RGB32, which a painter copies fastest. Larger than the view by
    /// a margin on every side.
    QImage m_map;
    /// What all of `m_map` shows.
    Viewport m_mapView;
    /// The part of `m_map` that holds the map; the rest is yet to be drawn.
    QRect m_drawn;
    /// Where the view's top left corner lies in `m_map`.
    QPoint m_corner;
    bool m_hasBareStrips = false;
    /// In map units: what the map data has read ahead for the next strips.
    QRectF m_aheadBox;
    QImage m_credit;
    QImage m_composed;
};

} // namespace mapkit
