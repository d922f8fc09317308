#pragma once

#include "platform/mapkit/feature.h"
#include "platform/mapkit/writablemap.h"

#include <QImage>

#include <memory>
#include <vector>

namespace mapkit {

class Engine;
class Viewport;

/// Draws through a Mapnik style sheet, on one thread. The sheet's layers are those of `layerNames` and those of the
/// symbols; it may use the scale as "@scale". An image is null when drawing failed.
class Renderer
{
public:
    /// Null when the style sheet is missing or broken.
    static std::unique_ptr<Renderer> create(const Engine &engine, const QString &styleSheet);
    ~Renderer();

    /// Whether the sheet draws anything of the layer at the scale, in map units per pixel.
    bool showsLayerAt(Layer layer, double scale) const;
    /// Opaque, in the format RGBX8888.
    QImage drawMap(const std::vector<Feature> &features, const Viewport &view);
    /// What the sheet draws for one point, on a clear ground. The image's offset is that of its corner from the point.
    QImage drawSymbol(const QString &layer, const Attributes &attributes);
    /// The same for many points of one layer, drawn side by side in few passes of the sheet.
    std::vector<QImage> drawSymbols(const QString &layer, const std::vector<Attributes> &each);
    bool hasLayer(const QString &layer) const;

private:
    Renderer();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace mapkit
