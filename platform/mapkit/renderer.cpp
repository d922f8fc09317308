#include "renderer.h"

#include "engine.h"
#include "logging.h"
#include "viewport.h"

#include <QFile>
#include <QSet>

#include <mapnik/agg_renderer.hpp>
#include <mapnik/feature_type_style.hpp>
#include <mapnik/font_engine_freetype.hpp>
#include <mapnik/layer.hpp>
#include <mapnik/load_map.hpp>
#include <mapnik/map.hpp>
#include <mapnik/memory_datasource.hpp>

namespace mapkit {

namespace {

using FeaturesByLayer = std::map<std::string, std::vector<mapnik::feature_ptr>>;

/// Mapnik ignores a smaller size.
constexpr QSize smallestCanvas(16, 16);
/// Around a symbol's point; enough for a label of a few lines.
constexpr QRect symbolCanvas(-200, -100, 400, 200);

mapnik::value_unicode_string toMapnik(const QString &text)
{
    return {text.utf16(), text.size()};
}

template <typename Path>
Path toPath(const QPolygonF &points)
{
    Path path;
    path.reserve(points.size());
    for (const QPointF &point : points)
        path.emplace_back(point.x(), point.y());
    return path;
}

mapnik::geometry::geometry<double> toGeometry(const Feature &feature)
{
    using namespace mapnik::geometry;
    const QPolygonF &first = feature.paths.first();
    if (feature.shape == Shape::Point)
        return point<double>(first.first().x(), first.first().y());
    if (feature.shape == Shape::Line)
        return toPath<line_string<double>>(first);

    polygon<double> area;
    area.set_exterior_ring(toPath<linear_ring<double>>(first));
    for (const QPolygonF &hole : feature.paths.mid(1))
        area.add_hole(toPath<linear_ring<double>>(hole));
    return area;
}

mapnik::datasource_ptr toDatasource(const std::vector<mapnik::feature_ptr> &features, const mapnik::box2d<double> &box)
{
    // The features were chosen for this picture, including those that only reach into it with the width of a line.
    mapnik::parameters parameters;
    parameters["bbox_check"] = std::string("false");
    const auto source = std::make_shared<mapnik::memory_datasource>(parameters);
    for (const mapnik::feature_ptr &feature : features)
        source->push(feature);
    source->set_envelope(box);
    return source;
}

/// The layers of the sheet that draw anything at the scale, in map units per pixel.
QSet<QString> layersShownAt(const mapnik::Map &map, double scale)
{
    // Mapnik's scale denominators take a pixel to be 0.28 mm.
    constexpr double metresPerPixel = 0.00028;
    QSet<QString> shown;
    for (const mapnik::layer &layer : map.layers()) {
        const bool drawsAny = std::ranges::any_of(layer.styles(), [&](const std::string &name) {
            const auto style = map.find_style(name);
            return style && style->active(scale / metresPerPixel);
        });
        if (drawsAny)
            shown.insert(QString::fromStdString(layer.name()));
    }
    return shown;
}

QRect visibleBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

struct Renderer::Private {
    QImage draw(const FeaturesByLayer &features, const Viewport &view, const mapnik::color &ground,
                QImage::Format format);

    mapnik::Map map;
    mapnik::color background;
};

QImage Renderer::Private::draw(const FeaturesByLayer &features, const Viewport &view, const mapnik::color &ground,
                               QImage::Format format)
{
    QImage image(view.size().expandedTo(smallestCanvas), format);
    if (image.isNull())
        return {};
    const QRectF shown = view.part(image.rect()).box();
    const mapnik::box2d<double> box(shown.left(), shown.top(), shown.right(), shown.bottom());
    map.resize(image.width(), image.height());
    map.zoom_to_box(box);
    map.set_background(ground);
    for (mapnik::layer &layer : map.layers()) {
        const auto ofLayer = features.find(layer.name());
        layer.set_active(ofLayer != features.end());
        layer.set_datasource(layer.active() ? toDatasource(ofLayer->second, box) : nullptr);
    }

    try {
        mapnik::image_rgba8 pixels(image.width(), image.height(), image.bits());
        const mapnik::request request(image.width(), image.height(), box);
        const mapnik::attributes variables = {{"scale", view.scale()}};
        mapnik::agg_renderer<mapnik::image_rgba8>(map, request, variables, pixels).apply();
    } catch (const std::exception &error) {
        qCDebug(mapkitLog) << "Renderer::draw" << error.what();
        return {};
    }
    return image.size() == view.size() ? image : image.copy({QPoint(), view.size()});
}

Renderer::Renderer()
    : d(std::make_unique<Private>())
{}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(const Engine &engine, const QString &styleSheet)
{
    std::unique_ptr<Renderer> renderer(new Renderer);
    mapnik::Map &map = renderer->d->map;
    try {
        for (const QString &font : engine.fontFiles())
            mapnik::freetype_engine::register_font(QFile::encodeName(font).toStdString());
        mapnik::load_map(map, QFile::encodeName(styleSheet).toStdString());
        if (map.layers().empty())
            throw std::runtime_error("the style sheet has no layers");
    } catch (const std::exception &error) {
        qCDebug(mapkitLog) << "Renderer::create" << error.what();
        return nullptr;
    }
    renderer->d->background = map.background().value_or(mapnik::color(255, 255, 255));
    return renderer;
}

bool Renderer::showsLayerAt(Layer layer, double scale) const
{
    return layersShownAt(d->map, scale).contains(layerNames[int(layer)]);
}

QImage Renderer::drawMap(const std::vector<Feature> &features, const Viewport &view)
{
    const auto context = std::make_shared<mapnik::context_type>();
    context->push("kind");
    context->push("name");
    FeaturesByLayer layers;
    for (const Feature &feature : features) {
        auto drawn = std::make_shared<mapnik::feature_impl>(context, 0);
        drawn->put("kind", toMapnik(feature.kind));
        drawn->put("name", toMapnik(feature.name));
        drawn->set_geometry(toGeometry(feature));
        layers[layerNames[int(feature.layer)]].push_back(std::move(drawn));
    }
    return d->draw(layers, view, d->background, QImage::Format_RGBX8888);
}

QImage Renderer::drawSymbol(const QString &layer, const Attributes &attributes)
{
    const auto drawn = std::make_shared<mapnik::feature_impl>(std::make_shared<mapnik::context_type>(), 0);
    for (auto attribute = attributes.begin(); attribute != attributes.end(); ++attribute)
        drawn->put_new(attribute.key().isEmpty() ? "name" : attribute.key().toStdString(), toMapnik(attribute.value()));
    drawn->set_geometry(mapnik::geometry::point<double>(0, 0));

    Viewport view;
    view.resize(symbolCanvas.size());
    const mapnik::color clear(0, 0, 0, 0);
    const QImage canvas = d->draw({{layer.toStdString(), {drawn}}}, view, clear, QImage::Format_RGBA8888);
    const QRect bounds = visibleBounds(canvas);
    if (bounds.isEmpty())
        return {};
    QImage symbol = canvas.copy(bounds).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    symbol.setOffset(symbolCanvas.topLeft() + bounds.topLeft());
    return symbol;
}

} // namespace mapkit
