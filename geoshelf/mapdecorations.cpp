/*
 * Paints the icons and the marker over the map, and remembers where the icons went. The pixmaps
 * are scaled once, at construction. Drawing an icon sets the rectangle that its hit test reads, so
 * the answers follow the latest painting.
 */
#include "mapdecorations.h"

#include <QPainter>

constexpr int lockSize = 46;
constexpr int informationSize = 32;
constexpr double iconInset = lockSize / 4.0;

static QPixmap icon(const QString &path, int size)
{
    const QPixmap pixmap(path);
    // An image that is not found stays null, since scaling it would just log a warning.
    return pixmap.isNull() ? pixmap : pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

MapDecorations::MapDecorations()
    : m_lock(icon(":/Geoshelf/icons/Lock_64px.png", lockSize))
    , m_unlock(icon(":/Geoshelf/icons/Unlock_64px.png", lockSize))
    , m_information(icon(":/Application/icons/Info_64px.png", informationSize))
{}

void MapDecorations::drawMarker(QPainter &painter, const QPointF &pin) const
{
    // Each tick runs from 20 - 7 = 13 to 20 + 7 = 27 pixels from the pin.
    constexpr int distance = 20;
    constexpr int halfTick = 7;
    painter.setPen(QPen(QColor(64, 64, 64, 150), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // There is no tick above the pin, where its label is.
    for (const QPointF direction : {QPointF(-1, 0), QPointF(0, 1), QPointF(1, 0)})
        painter.drawLine(pin + direction * (distance - halfTick), pin + direction * (distance + halfTick));
}

void MapDecorations::drawLock(QPainter &painter, bool locked, int viewHeight) const
{
    // The inset is 46 / 4 = 11.5, so in a view 400 high the icon's top edge is at 400 - 46 - 11.5
    // = 342.5.
    m_lockRect = QRectF(iconInset, viewHeight - lockSize - iconInset, lockSize, lockSize);
    painter.drawPixmap(m_lockRect.topLeft(), locked ? m_lock : m_unlock);
}

void MapDecorations::drawInformation(QPainter &painter)
{
    m_informationRect = QRectF(iconInset, iconInset, informationSize, informationSize);
    painter.drawPixmap(m_informationRect.toRect(), m_information);
}
