#pragma once

#include <QPolygonF>
#include <QString>

#include <array>

namespace mapkit {

/// Map files hold these numbers, so new ones come last. The layers from Places to HouseNumbers are lettering.
enum class Layer {
    Land,
    Waterways,
    Water,
    Buildings,
    Boundaries,
    Tunnels,
    Railways,
    Roads,
    Places,
    RoadNames,
    WaterNames,
    Sights,
    HouseNumbers,
    /// Roads and railways on bridges, drawn over what they cross.
    Bridges,
    /// The arrows of one-way streets, each along its street in the direction of travel.
    OneWays,
};

inline constexpr bool isLettering(Layer layer)
{
    return layer >= Layer::Places && layer <= Layer::HouseNumbers;
}

/// What the style sheet calls each Layer.
inline constexpr std::array layerNames = {"land",        "waterways", "water",         "buildings", "boundaries",
                                          "tunnels",     "railways",  "roads",         "places",    "road-names",
                                          "water-names", "sights",    "house-numbers", "bridges",   "one-ways"};

enum class Shape { Point, Line, Area };

/// Whether a picture has its lettering, which takes most of the time to draw.
enum class Lettering { Without, With };

/// One thing that is drawn on the map.
struct Feature {
    Layer layer = Layer::Land;
    Shape shape = Shape::Point;
    /// Within a layer, the lower rank is drawn first.
    int rank = 0;
    /// With the name, what the style sheet goes by.
    QString kind;
    QString name;
    /// In map units: the point, the line, or an outline followed by its holes.
    QVector<QPolygonF> paths;
};

} // namespace mapkit
