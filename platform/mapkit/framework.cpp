/*
 * Ties one view to its canvas and to the objects laid over the map. Both ways of getting the
 * picture hand the current view and all writable maps to the canvas, which does the drawing. The
 * kept picture may be shifted only when quick panning is on and the caller reports panning.
 */
#include "framework.h"

#include <QLineF>

namespace mapkit {

// The canvas holds a reference to the map data, so m_mapData must stay declared before m_canvas:
// it is then set first and released last.
Framework::Framework(const FrameworkParameters &parameters, std::unique_ptr<Renderer> renderer)
    : m_mapData(parameters.mapData)
    , m_quickPanning(parameters.quickPanning)
    , m_canvas(*m_mapData, std::move(renderer))
{
    m_view.resize(parameters.viewSize);
    m_view.centreOn(m_mapData->extent().center(), CartoType::TCoordType::MapUnits);
}

std::unique_ptr<Framework> Framework::create(const FrameworkParameters &parameters)
{
    if (!parameters.engine || !parameters.mapData)
        return nullptr;
    auto renderer = Renderer::create(*parameters.engine, parameters.styleSheetFileName);
    return std::unique_ptr<Framework>(renderer ? new Framework(parameters, std::move(renderer)) : nullptr);
}

quint32 Framework::createWritableMap()
{
    m_writableMaps.emplace_back();
    return m_writableMaps.size() - 1;
}

QList<MapObject> Framework::findNear(const QPointF &pixel, int radius, int maxObjects) const
{
    QMultiMap<double, MapObject> byDistance;
    for (const WritableMap &map : m_writableMaps) {
        for (const MapObject &object : map.objectsById()) {
            // Distances are in display pixels, and the map's ascending keys put the nearest first.
            const double distance = QLineF(pixel, m_view.toPixels(object.centre)).length();
            if (distance <= radius)
                byDistance.insert(distance, object);
        }
    }
    return byDistance.values().mid(0, maxObjects);
}

std::optional<Bitmap> Framework::bitmap(Motion motion)
{
    return m_canvas.draw(m_view, m_writableMaps, m_quickPanning && motion == Motion::Panning);
}

bool Framework::paint(QPainter &painter, Motion motion)
{
    return m_canvas.paint(painter, m_view, m_writableMaps, m_quickPanning && motion == Motion::Panning);
}

} // namespace mapkit
