#include "extract.h"

#include "boxedges.h"
#include "paths.h"
#include "platform/mapkit/mercator.h"
#include "tagrules.h"

#include <QFile>
#include <QFileInfo>

#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/pbf_input.hpp>
#include <osmium/io/xml_input.hpp>
#include <osmium/visitor.hpp>

#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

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

Tags tagsOf(const osmium::OSMObject &object)
{
    Tags tags;
    for (const osmium::Tag &tag : object.tags())
        tags.insert(tag.key(), tag.value());
    return tags;
}

bool isDrawnAsArea(const Tags &tags)
{
    return tags.value("area") != "no"
           && std::ranges::any_of(std::array{Layer::Land, Layer::Water, Layer::Buildings},
                                  [&tags](Layer layer) { return ruleFor(layer, tags) != nullptr; });
}

/// The drawn multipolygons, so that those that the extract cuts, and which libosmium cannot assemble, are drawn as
/// far as the extract has them.
class CutAreas : public osmium::handler::Handler
{
public:
    /// Two relations under one id would confuse libosmium's relation manager.
    void relation(const osmium::Relation &relation)
    {
        if (!m_relationIds.insert(relation.id()).second)
            throw std::runtime_error("the extract holds relation " + std::to_string(relation.id()) + " twice");
        const Tags tags = tagsOf(relation);
        if (tags.value("type") != "multipolygon" || !isDrawnAsArea(tags))
            return;
        Multipolygon &multipolygon = m_multipolygons[relation.id()];
        multipolygon.tags = tags;
        for (const osmium::RelationMember &member : relation.members()) {
            if (member.type() != osmium::item_type::way)
                continue;
            multipolygon.members.emplace_back(member.ref(), std::strcmp(member.role(), "inner") != 0);
            m_memberWays.emplace(member.ref(), QVector<QPolygonF>());
        }
    }

    /// A closed way's stretches, or a member's, when it lacks nodes.
    void takeWay(const osmium::Way &way, const QVector<QPolygonF> &stretches, bool isComplete)
    {
        if (const auto member = m_memberWays.find(way.id()); member != m_memberWays.end())
            member->second = stretches;
        if (!isComplete && way.nodes().size() > 3 && way.ends_have_same_id() && isDrawnAsArea(tagsOf(way)))
            m_cutWays.push_back({tagsOf(way), stretches});
    }

    void assembled(const osmium::Area &area)
    {
        if (!area.from_way())
            m_assembled.insert(area.orig_id());
    }

    /// Hands each cut area over, closed along the edge of the box.
    void finish(const QRectF &box, const std::function<void(const Element &)> &take)
    {
        const BoxEdge edge(box);
        for (const CutWay &way : m_cutWays) {
            // The way's first and last stretch meet where its ends are.
            QVector<QPolygonF> stretches = way.stretches;
            if (stretches.size() > 1 && stretches.first().first() == stretches.last().last())
                stretches.first() = stretches.takeLast() + stretches.first().mid(1);
            const QPolygonF outline = bridged(stretches, edge);
            if (outline.size() > 3)
                take({Shape::Area, way.tags, {{outline}}});
        }
        for (const auto &[id, multipolygon] : m_multipolygons) {
            if (m_assembled.contains(id))
                continue;
            QVector<QPolygonF> outers;
            QVector<QPolygonF> inners;
            for (const auto &[way, isOuter] : multipolygon.members) {
                const auto member = m_memberWays.find(way);
                if (member != m_memberWays.end())
                    (isOuter ? outers : inners) += member->second;
            }
            QVector<QVector<QPolygonF>> parts;
            for (const QPolygonF &line : joined(outers)) {
                const QPolygonF outline = line.first() == line.last() ? line : bridged({line}, edge);
                if (outline.size() > 3)
                    parts.append({outline});
            }
            for (const QPolygonF &hole : joined(inners)) {
                if (hole.size() < 4 || hole.first() != hole.last())
                    continue;
                const auto around = std::ranges::find_if(parts, [&hole](const QVector<QPolygonF> &part) {
                    return part.first().containsPoint(hole.first(), Qt::OddEvenFill);
                });
                if (around != parts.end())
                    around->append(hole);
            }
            if (!parts.isEmpty())
                take({Shape::Area, multipolygon.tags, parts});
        }
    }

private:
    struct Multipolygon {
        Tags tags;
        /// Way ids, and whether each is an outer one.
        std::vector<std::pair<osmium::object_id_type, bool>> members;
    };
    struct CutWay {
        Tags tags;
        QVector<QPolygonF> stretches;
    };

    std::unordered_set<osmium::object_id_type> m_relationIds;
    std::map<osmium::object_id_type, Multipolygon> m_multipolygons;
    std::unordered_map<osmium::object_id_type, QVector<QPolygonF>> m_memberWays;
    std::unordered_set<osmium::object_id_type> m_assembled;
    std::vector<CutWay> m_cutWays;
};

/// Turns libosmium's objects into elements.
class Converter : public osmium::handler::Handler
{
public:
    Converter(const std::function<void(const Element &)> &take, CutAreas &cutAreas)
        : m_take(take)
        , m_cutAreas(cutAreas)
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
        bool isComplete = true;
        for (const osmium::NodeRef &node : way.nodes()) {
            if (node.location().valid()) {
                stretches.last().append(toMap(node.location()));
            } else {
                isComplete = false;
                if (!stretches.last().isEmpty())
                    stretches.append(QPolygonF());
            }
        }
        stretches.erase(std::remove_if(stretches.begin(), stretches.end(),
                                       [](const QPolygonF &stretch) { return stretch.size() < 2; }),
                        stretches.end());
        for (const QPolygonF &stretch : stretches)
            handOver(way, Shape::Line, {{stretch}});
        m_cutAreas.takeWay(way, stretches, isComplete);
    }

    void area(const osmium::Area &area)
    {
        QVector<QVector<QPolygonF>> parts;
        for (const osmium::OuterRing &outline : area.outer_rings()) {
            parts.append({toMap(outline)});
            for (const osmium::InnerRing &hole : area.inner_rings(outline))
                parts.last().append(toMap(hole));
        }
        if (!parts.isEmpty())
            m_cutAreas.assembled(area);
        handOver(area, Shape::Area, parts);
    }

private:
    void handOver(const osmium::OSMObject &object, Shape shape, const QVector<QVector<QPolygonF>> &parts)
    {
        if (object.tags().empty() || parts.isEmpty())
            return;
        m_take({shape, tagsOf(object), parts});
    }

    const std::function<void(const Element &)> &m_take;
    CutAreas &m_cutAreas;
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
    CutAreas cutAreas;
    osmium::io::Reader relations(file, osmium::osm_entity_bits::relation);
    // The check for repeated ids comes before libosmium's manager sees the relation.
    osmium::apply(relations, cutAreas, areas);
    relations.close();
    areas.prepare_for_lookup();

    LocationIndex positiveIds;
    LocationIndex negativeIds;
    osmium::handler::NodeLocationsForWays<LocationIndex, LocationIndex> locations(positiveIds, negativeIds);
    locations.ignore_errors();
    Converter converter(take, cutAreas);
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
    const QRectF box = extent.valid() ? QRectF(toMap(extent.bottom_left()), toMap(extent.top_right())) : QRectF();
    if (box.isValid())
        cutAreas.finish(box, take);
    return box;
}

} // namespace mapkit
