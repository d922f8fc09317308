/*
 * Keeps in one place what the writer and the readers of a map file must do alike: choose a zoom
 * band, name the tables and pack paths into blobs. encodePaths() and decodePaths() mirror each
 * other, so a change to one needs the same in the other. schema() stamps the file with the two
 * numbers that openMap() in mapdata.cpp checks.
 */
#include "mapformat.h"

#include "mercator.h"

#include <QStringList>
#include <QtEndian>

namespace mapkit::format {

constexpr double stepsPerMapUnit = 100;

int bandAt(double scale)
{
    // Finds the last band whose scale is not above the given one: 10 and 12 both give 2. A
    // negative scale would give -1, which is no band.
    return std::ranges::upper_bound(bandScales, scale) - bandScales.begin() - 1;
}

QString bandTable(int band)
{
    return QString("band_%1").arg(band);
}

QString columnList()
{
    return QStringList(columnNames.begin(), columnNames.end()).join(", ");
}

QString schema()
{
    // An R*Tree wants each lower bound followed by its upper one, hence west, east, south, north.
    // With its content left empty, address_words can be searched but does not give its text back.
    QString sql = QString(R"(
        PRAGMA application_id = %1;
        PRAGMA user_version = %2;
        CREATE TABLE extent (west REAL, south REAL, east REAL, north REAL);
        CREATE TABLE features (
            id INTEGER PRIMARY KEY, layer INTEGER, shape INTEGER, rank INTEGER, kind TEXT, name TEXT, paths BLOB);
        CREATE TABLE addresses (
            id INTEGER PRIMARY KEY, kind INTEGER, x REAL, y REAL, text TEXT, name_words TEXT, street_words TEXT);
        CREATE VIRTUAL TABLE address_points USING rtree(id, west, east, south, north);
        CREATE VIRTUAL TABLE address_words USING fts5(%3, content = '', detail = column, tokenize = ascii);
    )")
                      .arg(applicationId)
                      .arg(version)
                      .arg(columnList());
    for (int band = 0; band < bandCount; ++band)
        sql += QString("CREATE VIRTUAL TABLE %1 USING rtree(id, west, east, south, north);").arg(bandTable(band));
    return sql;
}

QByteArray encodePaths(const QVector<QPolygonF> &paths)
{
    QByteArray bytes;
    const auto write = [&bytes](qint32 number) {
        const qint32_le word(number);
        bytes.append(reinterpret_cast<const char *>(&word), sizeof word);
    };
    for (const QPolygonF &path : paths) {
        write(path.size());
        for (const QPointF &point : path) {
            // Clamped first, because 32 bits reach only 21474836.47 map units either way. Rounding
            // moves a point by at most 0.005 on each axis.
            const QPoint steps = (mercator::clampToWorld(point) * stepsPerMapUnit).toPoint();
            write(steps.x());
            write(steps.y());
        }
    }
    return bytes;
}

QVector<QPolygonF> decodePaths(const QByteArray &bytes)
{
    const int wordCount = bytes.size() / sizeof(qint32);
    int position = 0;
    const auto read = [&] { return qFromLittleEndian<qint32>(bytes.constData() + sizeof(qint32) * position++); };

    QVector<QPolygonF> paths;
    while (position < wordCount) {
        const int pointCount = read();
        // Checked before the points are read, so a damaged count cannot lead past the end: of 5
        // words with 1 read, (5 - 1) / 2 = 2 points fit. A path without points is refused too, and
        // the whole blob with it.
        if (pointCount < 1 || pointCount > (wordCount - position) / 2)
            return {};
        QPolygonF path(pointCount);
        for (QPointF &point : path) {
            point.setX(read() / stepsPerMapUnit);
            point.setY(read() / stepsPerMapUnit);
        }
        paths.append(std::move(path));
    }
    return paths;
}

} // namespace mapkit::format
