#include "featurewriter.h"

#include "paths.h"
#include "tagrules.h"

#include <cmath>

namespace mapkit {

// Measures in pixels, at the closest scale of a band.
constexpr double finestDetail = 3;
constexpr double smallestAreaSide = 8;
/// Houses show from a town's scale, where most are only a few pixels across.
constexpr double smallestBuildingSide = 2;
/// The side of the smallest lake or pond whose name is shown, at the farthest scale of a band.
constexpr double smallestNamedWater = 60;
constexpr double shortestNamedLine = 100;

/// Short pieces have tight bounds, so that a narrow strip of the view meets few of them.
constexpr int pointsPerPiece = 32;

static bool isUnderground(const Tags &tags)
{
    return tags.value("tunnel") == "yes" || tags.value("tunnel") == "culvert";
}

static bool isBridge(const Tags &tags)
{
    return tags.value("bridge", "no") != "no";
}

/// Within the layer of roads, bridges or tunnels, what lies higher is drawn later.
static int rankOnLevel(const TagRule &rule, const Tags &tags)
{
    constexpr int ranksPerLevel = 100;
    constexpr int highestLevel = 9;
    return std::clamp(tags.value("layer").toInt(), -highestLevel, highestLevel) * ranksPerLevel + rule.rank;
}

/// -1 against the way's direction, 1 along it, 0 for both ways.
static int oneWay(const Tags &tags)
{
    const QString value = tags.value("oneway");
    if (value == "-1")
        return -1;
    const bool byItself = tags.value("junction") == "roundabout" || tags.value("highway") == "motorway";
    return value == "yes" || value == "true" || value == "1" || (byItself && value != "no") ? 1 : 0;
}

/// Among places of one kind, the name of the more populous gets its room first.
static int labelRank(const TagRule &rule, const Tags &tags)
{
    constexpr int ranksPerRule = 50'000'000;
    return rule.rank * ranksPerRule - std::clamp(tags.value("population").toInt(), 0, ranksPerRule - 1);
}

/// The feature's paths as the band shows them; none when it is too small for that.
static QVector<QPolygonF> pathsInBand(const Feature &feature, int band)
{
    const double scale = format::bandScales[band];
    const bool isName = isLettering(feature.layer);
    const double smallestSide = feature.layer == Layer::Buildings ? smallestBuildingSide : smallestAreaSide;
    QVector<QPolygonF> paths;
    for (const QPolygonF &path : feature.paths) {
        const bool tooSmall = feature.shape == Shape::Area ? std::sqrt(areaOf(path)) < smallestSide * scale
                                                           : feature.shape == Shape::Line && isName
                                                                 && lengthOf(path) < shortestNamedLine * scale;
        if (!tooSmall)
            paths.append(thinned(path, finestDetail * scale));
    }
    return paths;
}

bool FeatureWriter::NamedLine::operator<(const NamedLine &other) const
{
    return std::tie(layer, rule->rank, name) < std::tie(other.layer, other.rule->rank, other.name);
}

FeatureWriter::FeatureWriter(sqlite::Database &database)
    : m_insertFeature(database, "INSERT INTO features VALUES (?, ?, ?, ?, ?, ?, ?)")
{
    for (int band = 0; band < format::bandCount; ++band)
        m_insertBounds.emplace_back(database, "INSERT INTO " + format::bandTable(band) + " VALUES (?, ?, ?, ?, ?)");
}

void FeatureWriter::add(const Element &element)
{
    if (element.shape == Shape::Area)
        addArea(element);
    if (element.shape == Shape::Line)
        addLine(element);
    else
        addLabel(element);
}

void FeatureWriter::addArea(const Element &element)
{
    for (const Layer layer : {Layer::Land, Layer::Water, Layer::Buildings}) {
        const TagRule *rule = ruleFor(layer, element.tags);
        if (!rule)
            continue;
        // The larger area goes first, so that those within it are not covered.
        for (const QVector<QPolygonF> &part : element.parts)
            write({layer, Shape::Area, -int(std::sqrt(areaOf(part.first()))), rule->kind, {}, part}, rule->band);
    }

    const TagRule *boundary = ruleFor(Layer::Boundaries, element.tags);
    if (boundary && element.tags.value("boundary") == "administrative") {
        for (const QVector<QPolygonF> &part : element.parts)
            writeInPieces({Layer::Boundaries, Shape::Line, boundary->rank, boundary->kind, {}, {}}, part.first(),
                          boundary->band);
    }
}

void FeatureWriter::addLine(const Element &element)
{
    if (element.tags.value("area") == "yes")
        return;
    const QPolygonF &line = element.parts.first().first();
    const bool underground = isUnderground(element.tags);
    const bool bridge = isBridge(element.tags);
    for (const Layer layer : {Layer::Waterways, Layer::Railways, Layer::Roads}) {
        const TagRule *rule = ruleFor(layer, element.tags);
        if (!rule || (underground && layer == Layer::Waterways))
            continue;
        const bool isSiding = layer == Layer::Railways && element.tags.contains("service");
        const bool isCrossing = layer != Layer::Waterways && (underground || bridge);
        const Layer drawnIn = !isCrossing ? layer : underground ? Layer::Tunnels : Layer::Bridges;
        const int rank = layer == Layer::Waterways ? rule->rank : rankOnLevel(*rule, element.tags);
        writeInPieces({drawnIn, Shape::Line, rank, rule->kind, {}, {}}, line,
                      isSiding ? format::StreetBand : rule->band);
        // Arrows over a tunnel would look like a street on top of it.
        if (const int direction = layer == Layer::Roads && !underground ? oneWay(element.tags) : 0) {
            QPolygonF travel = line;
            if (direction < 0)
                std::ranges::reverse(travel);
            writeInPieces({Layer::OneWays, Shape::Line, 0, rule->kind, {}, {}}, travel, format::StreetBand);
        }
        if (layer != Layer::Railways && !element.name().isEmpty())
            m_namedLines[{layer == Layer::Roads ? Layer::RoadNames : Layer::WaterNames, rule, element.name()}] += line;
    }
}

void FeatureWriter::addLabel(const Element &element)
{
    const QVector<QPolygonF> point = {QPolygonF({element.centre()})};
    const auto label = [&](Layer layer) {
        const TagRule *rule = element.name().isEmpty() ? nullptr : ruleFor(layer, element.tags);
        if (rule)
            write({layer, Shape::Point, labelRank(*rule, element.tags), rule->kind, element.name(), point}, rule->band);
        return rule != nullptr;
    };
    // A place that has an outline has a node as well, where its name belongs.
    if ((element.shape == Shape::Point && label(Layer::Places)) || label(Layer::Sights))
        return;
    if (element.shape == Shape::Area && !element.name().isEmpty() && ruleFor(Layer::Water, element.tags)) {
        // A lake's name shows from as far as the lake is large enough to hold it.
        const double side = std::sqrt(areaOf(element.parts.first().first()));
        int band = format::StreetBand;
        while (band + 1 < format::bandCount && side >= smallestNamedWater * format::bandScales[band + 1])
            ++band;
        write({Layer::WaterNames, Shape::Point, -int(side), "lake", element.name(), point}, band);
        return;
    }
    const QString number = element.tags.value("addr:housenumber");
    if (!number.isEmpty())
        write({Layer::HouseNumbers, Shape::Point, 0, {}, number, point}, format::StreetBand);
}

void FeatureWriter::finish()
{
    for (const auto &[named, lines] : m_namedLines) {
        // The name of the more important road gets its room first. From afar, lines show without their names.
        const int farthestBand = std::clamp<int>(named.rule->band - 2, format::StreetBand, format::QuarterBand);
        for (const QPolygonF &line : joined(lines))
            write({named.layer, Shape::Line, -named.rule->rank, named.rule->kind, named.name, {line}}, farthestBand);
    }
}

void FeatureWriter::writeInPieces(Feature feature, const QPolygonF &line, int farthestBand)
{
    for (int start = 0; start < line.size() - 1; start += pointsPerPiece - 1) {
        feature.paths = {line.mid(start, pointsPerPiece)};
        write(feature, farthestBand);
    }
}

void FeatureWriter::write(const Feature &feature, int farthestBand)
{
    const QRectF bounds = feature.paths.first().boundingRect();
    QVector<QPolygonF> written;
    for (int band = 0; band <= farthestBand; ++band) {
        const QVector<QPolygonF> paths = pathsInBand(feature, band);
        if (paths.isEmpty())
            return;
        // Bands share a row for as long as thinning changes nothing.
        if (paths != written) {
            m_insertFeature.run({++m_count, int(feature.layer), int(feature.shape), feature.rank, feature.kind,
                                 feature.name, format::encodePaths(paths)});
            written = paths;
        }
        m_insertBounds[band].run({m_count, bounds.left(), bounds.right(), bounds.top(), bounds.bottom()});
    }
}

} // namespace mapkit
