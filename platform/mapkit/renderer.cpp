#include "renderer.h"

#include "engine.h"
#include "logging.h"
#include "viewport.h"

#include <QFile>
#include <QSet>

#include <numbers>
#include <set>

#include <mapnik/agg_renderer.hpp>
#include <mapnik/feature_type_style.hpp>
#include <mapnik/font_engine_freetype.hpp>
#include <mapnik/layer.hpp>
#include <mapnik/load_map.hpp>
#include <mapnik/map.hpp>
#include <mapnik/memory_datasource.hpp>
#include <mapnik/rule.hpp>
#include <mapnik/symbolizer.hpp>

namespace mapkit {

namespace {

using FeaturesByLayer = std::map<std::string, std::vector<mapnik::feature_ptr>>;

/// Mapnik ignores a smaller size.
constexpr QSize smallestCanvas(16, 16);
/// Around a symbol's point; enough for a label of a few lines.
constexpr QRect symbolCanvas(-200, -100, 400, 200);
/// Enough for a pin and a label of one line.
constexpr QRect smallSymbolCanvas(-128, -48, 256, 96);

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

/// In pixels: how far from its geometry anything that the sheet draws for the layer may reach, where the sheet says so
/// with plain numbers: fills, and lines of a fixed width. Empty where it does not.
std::optional<double> plainReach(const mapnik::Map &map, const std::string &layerName)
{
    using mapnik::keys;
    // Antialiasing touches the pixel next to an edge.
    constexpr double antialiasing = 1;
    // What a line's reach depends on; the other keys that a fill or a line may have change only its colour.
    static const std::set<keys> fills = {keys::fill, keys::fill_opacity, keys::gamma, keys::gamma_method, keys::clip};
    static const std::set<keys> lines = {keys::stroke,
                                         keys::stroke_width,
                                         keys::stroke_opacity,
                                         keys::stroke_linejoin,
                                         keys::stroke_linecap,
                                         keys::stroke_gamma,
                                         keys::stroke_gamma_method,
                                         keys::stroke_dashoffset,
                                         keys::stroke_dasharray,
                                         keys::stroke_miterlimit,
                                         keys::offset,
                                         keys::clip};
    const auto number = [](const mapnik::symbolizer_base &symbolizer, keys key, double otherwise) {
        const auto value = symbolizer.properties.find(key);
        if (value == symbolizer.properties.end())
            return std::optional(otherwise);
        if (value->second.is<mapnik::value_double>())
            return std::optional(value->second.get<mapnik::value_double>());
        if (value->second.is<mapnik::value_integer>())
            return std::optional(double(value->second.get<mapnik::value_integer>()));
        return std::optional<double>();
    };
    const auto onlyKeys = [](const mapnik::symbolizer_base &symbolizer, const std::set<keys> &allowed) {
        return std::ranges::all_of(symbolizer.properties,
                                   [&](const auto &property) { return allowed.contains(property.first); });
    };

    const auto layer =
        std::ranges::find_if(map.layers(), [&](const mapnik::layer &each) { return each.name() == layerName; });
    if (layer == map.layers().end())
        return {};
    double reach = antialiasing;
    for (const std::string &name : layer->styles()) {
        const auto style = map.find_style(name);
        // A filter of the whole picture, such as a blur, spreads what is drawn.
        if (!style || !style->image_filters().empty() || !style->direct_image_filters().empty())
            return {};
        for (const mapnik::rule &rule : style->get_rules()) {
            for (const mapnik::symbolizer &each : rule.get_symbolizers()) {
                if (each.is<mapnik::polygon_symbolizer>() && onlyKeys(each.get<mapnik::polygon_symbolizer>(), fills))
                    continue;
                if (!each.is<mapnik::line_symbolizer>())
                    return {};
                const auto &line = each.get<mapnik::line_symbolizer>();
                // Mapnik's defaults: a width of 1, and mitred joins cut off at four times the half width. No join
                // reaches farther than its mitre's limit, and no cap farther than a square one's corner.
                const auto width = number(line, keys::stroke_width, 1);
                const auto offset = number(line, keys::offset, 0);
                const auto miterLimit = number(line, keys::stroke_miterlimit, 4);
                if (!onlyKeys(line, lines) || !width || !offset || !miterLimit)
                    return {};
                reach = std::max(reach, antialiasing + std::abs(*offset)
                                            + std::abs(*width) / 2 * std::max({*miterLimit, std::numbers::sqrt2, 1.0}));
            }
        }
    }
    return reach;
}

/// Whether the feature's paths come within that many map units of the box.
bool comesNear(const Feature &feature, const QRectF &box, double distance)
{
    double west = qInf(), east = -qInf(), south = qInf(), north = -qInf();
    for (const QPolygonF &path : feature.paths) {
        for (const QPointF &point : path) {
            west = std::min(west, point.x());
            east = std::max(east, point.x());
            south = std::min(south, point.y());
            north = std::max(north, point.y());
        }
    }
    return east >= box.left() - distance && west <= box.right() + distance && north >= box.top() - distance
           && south <= box.bottom() + distance;
}

/// The smallest rectangle around what is drawn within that part of the image.
QRect visibleBounds(const QImage &image, const QRect &part)
{
    const auto isClear = [&](int y, int left, int right) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        return std::all_of(row + left, row + right, [](quint32 pixel) { return pixel == 0; });
    };
    int top = part.top();
    int bottom = part.bottom();
    while (top <= bottom && isClear(top, part.left(), part.right() + 1))
        ++top;
    while (bottom > top && isClear(bottom, part.left(), part.right() + 1))
        --bottom;
    if (top > bottom)
        return {};
    int left = part.right() + 1;
    int right = part.left() - 1;
    for (int y = top; y <= bottom; ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = part.left(); x < left; ++x) {
            if (row[x] != 0) {
                left = x;
                break;
            }
        }
        for (int x = part.right(); x > right; --x) {
            if (row[x] != 0) {
                right = x;
                break;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

struct Renderer::Private {
    QImage draw(const FeaturesByLayer &features, const Viewport &view, const mapnik::color &ground,
                QImage::Format format);
    std::vector<QImage> drawSymbols(const QString &layer, const std::vector<Attributes> &each, const QRect &cellCanvas);

    mapnik::Map map;
    mapnik::color background;
    /// By Layer: what plainReach() found.
    std::array<std::optional<double>, layerNames.size()> reach;
    /// What showsLayerAt() last found, and for which scale.
    double shownScale = qQNaN();
    QSet<QString> shown;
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
    for (std::size_t layer = 0; layer < layerNames.size(); ++layer)
        renderer->d->reach[layer] = plainReach(map, layerNames[layer]);
    return renderer;
}

bool Renderer::showsLayerAt(Layer layer, double scale) const
{
    // Asked for each layer of each picture, mostly at one scale.
    if (d->shownScale != scale) {
        d->shown = layersShownAt(d->map, scale);
        d->shownScale = scale;
    }
    return d->shown.contains(layerNames[int(layer)]);
}

QImage Renderer::drawMap(const std::vector<Feature> &features, const Viewport &view)
{
    const auto context = std::make_shared<mapnik::context_type>();
    context->push("kind");
    context->push("name");
    // Of the features chosen for the widest line, those of layers whose lines are narrow and that end farther away
    // than these lines reach leave the picture as it is.
    const QRectF canvas = view.part(QRect(QPoint(), view.size().expandedTo(smallestCanvas))).box();
    FeaturesByLayer layers;
    for (const Feature &feature : features) {
        const std::optional<double> &reach = d->reach[int(feature.layer)];
        if (reach && !comesNear(feature, canvas, *reach * view.scale()))
            continue;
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
    return drawSymbols(layer, {attributes}).front();
}

std::vector<QImage> Renderer::drawSymbols(const QString &layer, const std::vector<Attributes> &each)
{
    // Most symbols are small: they are drawn in small cells first, and those that reach a cell's edge again alone.
    std::vector<QImage> symbols = d->drawSymbols(layer, each, smallSymbolCanvas);
    std::vector<Attributes> large;
    for (std::size_t index = 0; index < each.size(); ++index) {
        const QRect bounds(symbols[index].offset(), symbols[index].size());
        if (!symbols[index].isNull() && !smallSymbolCanvas.adjusted(1, 1, -1, -1).contains(bounds))
            large.push_back(each[index]);
    }
    if (large.empty())
        return symbols;
    std::vector<QImage> redrawn = d->drawSymbols(layer, large, symbolCanvas);
    auto next = redrawn.begin();
    for (std::size_t index = 0; index < each.size(); ++index) {
        const QRect bounds(symbols[index].offset(), symbols[index].size());
        if (!symbols[index].isNull() && !smallSymbolCanvas.adjusted(1, 1, -1, -1).contains(bounds))
            symbols[index] = std::move(*next++);
    }
    return symbols;
}

std::vector<QImage> Renderer::Private::drawSymbols(const QString &layer, const std::vector<Attributes> &each,
                                                   const QRect &cellCanvas)
{
    // One pass of the sheet costs much more than one more point in it, so the points share a canvas, each in a cell
    // of its own.
    constexpr int columns = 8;
    constexpr int rowsPerPass = 8;
    std::vector<QImage> symbols;
    symbols.reserve(each.size());
    const auto context = std::make_shared<mapnik::context_type>();
    for (std::size_t first = 0; first < each.size(); first += columns * rowsPerPass) {
        const std::size_t count = std::min(each.size() - first, std::size_t(columns * rowsPerPass));
        const int rows = int((count + columns - 1) / columns);
        const QSize canvasSize(cellCanvas.width() * int(std::min(count, std::size_t(columns))),
                               cellCanvas.height() * rows);
        Viewport view;
        view.resize(canvasSize);
        const auto cellOf = [&](std::size_t index) {
            return cellCanvas.translated(-cellCanvas.topLeft())
                .translated(cellCanvas.width() * int(index % columns), cellCanvas.height() * int(index / columns));
        };

        std::vector<mapnik::feature_ptr> features;
        for (std::size_t index = 0; index < count; ++index) {
            const Attributes &attributes = each[first + index];
            auto drawn = std::make_shared<mapnik::feature_impl>(context, mapnik::value_integer(index));
            for (auto attribute = attributes.begin(); attribute != attributes.end(); ++attribute) {
                const std::string name = attribute.key().isEmpty() ? "name" : attribute.key().toStdString();
                drawn->put_new(name, toMapnik(attribute.value()));
            }
            const QPointF point = view.toMap(cellOf(index).topLeft() - cellCanvas.topLeft());
            drawn->set_geometry(mapnik::geometry::point<double>(point.x(), point.y()));
            features.push_back(std::move(drawn));
        }

        const mapnik::color clear(0, 0, 0, 0);
        const QImage canvas = draw({{layer.toStdString(), features}}, view, clear, QImage::Format_RGBA8888);
        for (std::size_t index = 0; index < count; ++index) {
            const QRect cell = cellOf(index);
            const QRect bounds = canvas.isNull() ? QRect() : visibleBounds(canvas, cell);
            if (bounds.isEmpty()) {
                symbols.emplace_back();
                continue;
            }
            QImage symbol = canvas.copy(bounds).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            symbol.setOffset(cellCanvas.topLeft() + bounds.topLeft() - cell.topLeft());
            symbols.push_back(std::move(symbol));
        }
    }
    return symbols;
}

bool Renderer::hasLayer(const QString &layer) const
{
    const std::string name = layer.toStdString();
    return std::ranges::any_of(d->map.layers(), [&](const mapnik::layer &each) { return each.name() == name; });
}

} // namespace mapkit
