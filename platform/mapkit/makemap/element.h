#pragma once

#include "platform/mapkit/feature.h"

#include <QHash>

namespace mapkit {

using Tags = QHash<QString, QString>;

/// A tagged node, way or area of an extract, with its geometry resolved.
struct Element {
    Shape shape = Shape::Point;
    Tags tags;
    /// In map units. A point or a line is the one path of the one part; an area has a part for each outline, which
    /// its holes follow.
    QVector<QVector<QPolygonF>> parts;

    QString name() const { return tags.value("name"); }

    QRectF bounds() const
    {
        QPolygonF outlines;
        for (const QVector<QPolygonF> &part : parts)
            outlines += part.first();
        return outlines.boundingRect();
    }

    /// Where its name and its address belong: for a line, that is on it.
    QPointF centre() const
    {
        const QPolygonF &line = parts.first().first();
        return shape == Shape::Line ? (line[(line.size() - 1) / 2] + line[line.size() / 2]) / 2 : bounds().center();
    }
};

} // namespace mapkit
