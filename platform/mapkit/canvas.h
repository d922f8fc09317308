#pragma once

#include "platform/mapkit/renderer.h"
#include "platform/mapkit/viewport.h"

#include <QCache>

namespace mapkit {

class MapData;

/// Each pixel is a little-endian 32-bit word: red in the top byte, then green and blue, and alpha in the low byte.
struct Bitmap {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    const uchar *pixels = nullptr;
};

/// Keeps the picture of the map that was last drawn, and the picture of each symbol, so that little has to be drawn
/// anew when the view is dragged or an object changes.
class Canvas
{
public:
    Canvas(MapData &mapData, std::unique_ptr<Renderer> renderer);

    /// Valid until the next call. If `mayShift`, and the view has only been panned, the kept picture is moved along
    /// and the strips that this uncovers go without lettering.
    std::optional<Bitmap> draw(const Viewport &view, const QList<MapObject> &objects, bool mayShift);

private:
    void updateMap(const Viewport &view, bool mayShift);
    void shiftMap(const Viewport &view, const QPoint &shift);
    QImage drawMap(const Viewport &view, Lettering lettering);
    QImage symbol(const QString &layer, const Attributes &attributes);

    MapData &m_mapData;
    std::unique_ptr<Renderer> m_renderer;
    QImage m_map;
    Viewport m_mapView;
    bool m_hasBareStrips = false;
    QCache<QStringList, QImage> m_symbols;
    QImage m_composed;
};

} // namespace mapkit
