#pragma once

#include "platform/mapkit/makemap/element.h"

#include <functional>

namespace mapkit {

/// Hands over the elements of an ".osm.pbf" or ".osm" file, passing over those whose geometry is broken, and tells
/// its progress in per cent. Gives the extract's extent in map units. Throws std::exception.
QRectF readExtract(const QString &fileName, const std::function<void(const Element &)> &take,
                   const std::function<void(int)> &progress);

} // namespace mapkit
