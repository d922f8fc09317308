#pragma once

#include "platform/mapkit/makemap/element.h"
#include "platform/mapkit/sqlite.h"

#include <map>
#include <vector>

namespace mapkit {

struct TagRule;

/// Writes what is drawn of an extract into the zoom bands of a map file.
class FeatureWriter
{
public:
    explicit FeatureWriter(sqlite::Database &database);

    void add(const Element &element);
    /// Writes what had to wait for the last element.
    void finish();
    qint64 count() const { return m_count; }

private:
    /// The pieces of a street or a river, which are joined so that there is room for the name along them.
    struct NamedLine {
        Layer layer;
        const TagRule *rule;
        QString name;

        bool operator<(const NamedLine &other) const;
    };

    void addArea(const Element &element);
    void addLine(const Element &element);
    void addLabel(const Element &element);
    void writeInPieces(Feature feature, const QPolygonF &line, int farthestBand);
    void write(const Feature &feature, int farthestBand);

    sqlite::Statement m_insertFeature;
    std::vector<sqlite::Statement> m_insertBounds;
    std::map<NamedLine, QVector<QPolygonF>> m_namedLines;
    qint64 m_count = 0;
};

} // namespace mapkit
