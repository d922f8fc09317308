#pragma once

#include <QPolygonF>

namespace mapkit {

double lengthOf(const QPolygonF &line);
double areaOf(const QPolygonF &ring);

/// Without the points that lie closer than the distance to the one kept before. The ends stay.
QPolygonF thinned(const QPolygonF &path, double distance);

/// The lines, with those that meet end to end made one.
QVector<QPolygonF> joined(QVector<QPolygonF> lines);

} // namespace mapkit
