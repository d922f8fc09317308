#pragma once

#include "platform/mapkit/canvas.h"
#include "platform/mapkit/engine.h"
#include "platform/mapkit/mapdata.h"

#include <deque>

namespace mapkit {

struct FrameworkParameters {
    std::shared_ptr<Engine> engine;
    QString mapFileName;
    QString styleSheetFileName;
    /// The map file, opened.
    std::shared_ptr<MapData> mapData;
    QSize viewSize;
    /// Whether a view in motion may be drawn by moving the last picture.
    bool quickPanning = false;
};

/// All that one map view needs: the map, the part of it in view, the objects laid over it, and the picture of these.
/// For one thread.
class Framework
{
public:
    enum class Motion { AtRest, Panning };

    /// Null without an engine, map data or a sound style sheet.
    static std::unique_ptr<Framework> create(const FrameworkParameters &parameters);

    MapData &mapData() const { return *m_mapData; }
    Viewport &view() { return m_view; }

    /// Gives the handle of a new, empty map.
    quint32 createWritableMap();
    WritableMap &writableMap(quint32 handle) { return m_writableMaps.at(handle); }
    /// The objects of the writable maps within the radius of the display point, the nearest first.
    QList<MapObject> findNear(const QPointF &pixel, int radius, int maxObjects) const;

    /// The map as it is now, valid until the next call; empty when it cannot be drawn.
    std::optional<Bitmap> bitmap(Motion motion);
    /// The same, painted with the view's top left corner at the painter's origin; false when it cannot be drawn.
    bool paint(QPainter &painter, Motion motion);

private:
    Framework(const FrameworkParameters &parameters, std::unique_ptr<Renderer> renderer);

    std::shared_ptr<MapData> m_mapData;
    bool m_quickPanning;
    Viewport m_view;
    std::deque<WritableMap> m_writableMaps;
    Canvas m_canvas;
};

} // namespace mapkit
