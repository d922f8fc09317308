#pragma once

#include "platform/mapkit/writablemap.h"

#include <QHash>
#include <QImage>
#include <QPointF>

#include <deque>
#include <vector>

class QPainter;

namespace mapkit {

class Renderer;
class Viewport;

/// The objects of the writable maps, drawn over the map from pictures of their symbols and labels. The pictures and
/// the places of the labels are kept while the objects and the scale stay as they are, and only those of the objects
/// that the maps hold now. A label is drawn from the sheet's layer of the object's layer name with "-labels" after it,
/// when there is one: labels that would overlap another are moved beside their symbol or left out, and all of them
/// lie over all symbols.
///
/// Objects lie on whole pixels of the scale's grid, so that the objects drawn for one view serve any view panned from
/// it. Where they cover more than the part that they are drawn into, they are kept in one layer a little larger than
/// it, which a view at rest that has moved a little lays over its map in one pass. For one thread.
class Overlay
{
public:
    explicit Overlay(Renderer &renderer);

    /// Lays the objects out anew if they or the scale have changed since the last call, and tells whether it did.
    bool update(double scale, const std::deque<WritableMap> &maps);
    /// Draws what reaches into that part of the view, whose top left corner is at the painter's origin.
    void draw(QPainter &painter, const Viewport &view, const QRect &part) const;
    /// The same, from the layer where the objects are many, which it makes anew unless it holds the part already.
    void drawKept(QPainter &painter, const Viewport &view, const QRect &part);

private:
    struct Placed {
        /// On the scale's grid of pixels.
        QPoint point;
        int symbol = -1;
        int label = -1;
        /// Of the label's corner from the point.
        QPoint labelOffset;
    };

    void layOut(double scale, const std::deque<WritableMap> &maps);
    bool hasLabelLayer(const QString &layer);
    /// Draws the objects that reach into that part of the grid into the painter, whose origin is at the corner.
    void drawObjects(QPainter &painter, const QPoint &corner, const QRect &part) const;
    /// The pixels of the objects' pictures within that part of the grid, overlaps counted again.
    qint64 coveredPixels(const QRect &part) const;

    Renderer &m_renderer;
    double m_scale = 0;
    std::vector<quint64> m_revisions;
    std::vector<Placed> m_placed;
    std::vector<QImage> m_pictures;
    QHash<QStringList, int> m_pictureIndex;
    QHash<QString, bool> m_hasLabelLayer;
    /// The objects drawn over a clear picture, and the rectangle of the grid that it shows.
    QImage m_layer;
    QRect m_layerRect;
};

} // namespace mapkit
