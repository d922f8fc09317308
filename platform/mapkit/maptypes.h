#pragma once

#include <QtGlobal>

// Signal signatures name these two types as text, so they keep their spelling.
namespace CartoType {

/// The identifier of an object on a map; 0 means none.
using uint64 = quint64;

/// What the two numbers of a point measure.
enum class TCoordType {
    /// x is the longitude, y the latitude.
    Degrees = 0,
    /// From the view's top left corner.
    DisplayPixels = 1,
    /// Web Mercator metres.
    MapUnits = 2,
};

} // namespace CartoType
