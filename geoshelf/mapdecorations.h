#pragma once

#include <QPixmap>

class QPainter;

/// What a map view paints over the map: its two icons, and the marker around the current device.
/// Lives on the GUI thread.
class MapDecorations
{
public:
    MapDecorations();

    void drawMarker(QPainter &painter, const QPointF &pin) const;
    void drawLock(QPainter &painter, bool locked, int viewHeight) const;
    void drawInformation(QPainter &painter);

    /// False until the information icon has been painted.
    bool isOnInformation(const QPoint &point) const { return m_informationRect.contains(point); }
    /// False until the lock has been painted.
    bool isOnLock(const QPoint &point) const { return m_lockRect.contains(point); }

private:
    QPixmap m_lock;
    QPixmap m_unlock;
    QPixmap m_information;
    QRectF m_informationRect;
    mutable QRectF m_lockRect;
};
