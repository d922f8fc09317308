#include "extract.h"

#include "platform/mapkit/mercator.h"

#include <QFile>
#include <QFileInfo>

#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/pbf_input.hpp>
#include <osmium/io/xml_input.hpp>
#include <osmium/visitor.hpp>

namespace mapkit {

namespace {

using LocationIndex = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;

QPointF toMap(const osmium::Location &location)
{
    return mercator::clampToWorld(mercator::fromDegrees({location.lon(), location.lat()}));
}

QPolygonF toMap(const osmium::NodeRefList &ring)
{
    QPolygonF path;
    for (const osmium::NodeRef &node : ring)
        path.append(toMap(node.location()));
    return path;
}

/// Turns libosmium's objects into elements.
class Converter : public osmium::handler::Handler
{
public:
    explicit Converter(const std::function<void(const Element &)> &take)
        : m_take(take)
    {}

    osmium::Box nodeBounds() const { return m_nodeBounds; }

    void node(const osmium::Node &node)
    {
        if (!node.location().valid())
            return;
        m_nodeBounds.extend(node.location());
        handOver(node, Shape::Point, {{QPolygonF({toMap(node.location())})}});
    }

    /// Where an extract was cut, a way lacks nodes. The stretches that it has are kept.
    void way(const osmium::Way &way)
    {
        QVector<QPolygonF> stretches(1);
        for (const osmium::NodeRef &node : way.nodes()) {
            if (node.location().valid())
                stretches.last().append(toMap(node.location()));
            else
                stretches.append(QPolygonF());
        }
        for (const QPolygonF &stretch : stretches) {
            if (stretch.size() >= 2)
                handOver(way, Shape::Line, {{stretch}});
        }
    }

    void area(const osmium::Area &area)
    {
        QVector<QVector<QPolygonF>> parts;
        for (const osmium::OuterRing &outline : area.outer_rings()) {
            parts.append({toMap(outline)});
            for (const osmium::InnerRing &hole : area.inner_rings(outline))
                parts.last().append(toMap(hole));
        }
        handOver(area, Shape::Area, parts);
    }

private:
    void handOver(const osmium::OSMObject &object, Shape shape, const QVector<QVector<QPolygonF>> &parts)
    {
        if (object.tags().empty() || parts.isEmpty())
            return;
        Tags tags;
        for (const osmium::Tag &tag : object.tags())
            tags.insert(tag.key(), tag.value());
        m_take({shape, tags, parts});
    }

    const std::function<void(const Element &)> &m_take;
    osmium::Box m_nodeBounds;
};

} // namespace

QRectF readExtract(const QString &fileName, const std::function<void(const Element &)> &take,
                   const std::function<void(int)> &progress)
{
    // libosmium would download from a name that looks like a URL.
    const osmium::io::File file(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).toStdString());

    // Relations come last in the file, but must be known before their members go by.
    osmium::area::MultipolygonManager<osmium::area::Assembler> areas(osmium::area::Assembler::config_type{});
    osmium::relations::read_relations(file, areas);

    LocationIndex positiveIds;
    LocationIndex negativeIds;
    osmium::handler::NodeLocationsForWays<LocationIndex, LocationIndex> locations(positiveIds, negativeIds);
    locations.ignore_errors();
    Converter converter(take);
    auto &assembler = areas.handler([&converter](osmium::memory::Buffer &&built) { osmium::apply(built, converter); });

    osmium::io::Reader reader(file, osmium::io::read_meta::no);
    const osmium::Box headerBox = reader.header().box();
    while (osmium::memory::Buffer buffer = reader.read()) {
        osmium::apply(buffer, locations, converter, assembler);
        progress(100 * reader.offset() / std::max<size_t>(reader.file_size(), 1));
    }
    reader.close();

    // Stray nodes may lie far outside the region that the header names.
    const osmium::Box extent = headerBox.valid() ? headerBox : converter.nodeBounds();
    return extent.valid() ? QRectF(toMap(extent.bottom_left()), toMap(extent.top_right())) : QRectF();
}

} // namespace mapkit
