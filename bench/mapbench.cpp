// Measures the offline map on the extract that MAP_EXTRACT names, or else on the sample town.

#include "geoshelf/geoshelf.h"
#include "interfaces/imapfactory.h"
#include "interfaces/imapview.h"
#include "platform/mapkit/mapdata.h"
#include "platform/mapkit/mapformat.h"
#include "platform/mapkit/mercator.h"
#include "tests/map/mapfiles.h"
#include "tests/support/testworkbench.h"

#include <sys/resource.h>

#include <ctime>

using enum CartoType::TCoordType;
using mapkit::Feature;
using mapkit::Layer;

namespace {

// The main view and both views of cityView take this size, so their renders cover the same number
// of pixels. The square that dragSteps follows has to fit inside it.
constexpr QSize viewSize(1024, 768);

/// Processor time, which other programs on the machine do not add to. The map works on one thread and never waits.
template <typename Work>
std::vector<double> millisecondsEach(int count, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const std::clock_t start = std::clock();
        work(i);
        times.push_back(1000.0 * (std::clock() - start) / CLOCKS_PER_SEC);
    }
    // Callers rely on the ascending order: median picks by position and dragFigures takes the last
    // entry as the slowest. The order in which the runs happened is lost.
    std::ranges::sort(times);
    return times;
}

// Expects sorted values and at least one of them, since at() throws on an empty vector. Of an even
// number it takes the upper middle one: the 200 times of a drag give index 100, the 15 of a full
// render index 7.
double median(const std::vector<double> &sorted)
{
    return sorted.at(sorted.size() / 2);
}

std::vector<Feature> featuresOf(mapkit::MapData &map, Layer layer, const QRectF &box, mapkit::format::Band band)
{
    auto features = map.features(box, mapkit::format::bandScales[band], mapkit::Lettering::With).value();
    // The query is by box and scale, not by layer, so the unwanted layers are dropped afterwards.
    std::erase_if(features, [layer](const Feature &feature) { return feature.layer != layer; });
    return features;
}

/// A view at rest is drawn anew whenever it has moved at all.
double fullRender(QWidget &widget, IMapView &view, const QPointF &centre)
{
    return median(millisecondsEach(15, [&](int i) {
        // The centre alternates between one map unit left and one unit right, so no repaint finds
        // the view where the last one left it. The last run, i = 14, leaves it one unit to the
        // left.
        view.setViewCentre(centre + QPointF(i % 2 ? 1 : -1, 0), MapUnits);
        // Unlike update(), repaint() paints before it returns, which keeps the painting inside the
        // timed work.
        widget.repaint();
    }));
}

/// Twice around a square.
std::vector<double> dragSteps(QWidget &widget)
{
    constexpr int stepsPerSide = 25;
    constexpr QPoint steps[] = {{16, 0}, {0, 16}, {-16, 0}, {0, -16}};
    QPoint position(100, 100);
    QTest::mousePress(&widget, Qt::LeftButton, {}, position);
    const auto times = millisecondsEach(8 * stepsPerSide, [&](int i) {
        // The side changes every 25 steps and starts over after four: step 30 goes down, step 110
        // goes right again (110 / 25 = 4, 4 % 4 = 0). Each side is 400 pixels long, so the pointer
        // stays between 100 and 500 both ways and ends where it began.
        position += steps[i / stepsPerSide % std::size(steps)];
        // A move is caused by no button, but the left one has to be reported as held for this to
        // count as a drag. Sent directly, the event is handled at once and is not merged with
        // others in the queue.
        QMouseEvent move(QEvent::MouseMove, position, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&widget, &move);
        widget.repaint();
    });
    // Ends the drag outside the timing, so that the next one starts from a fresh press.
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, position);
    return times;
}

// The full render is in milliseconds; both steps are multiples of it, so 2 ms against a full
// render of 20 ms is 0.1.
struct DragFigures {
    double fullRender = 0;
    double medianStep = 0;
    double worstStep = 0;
};

/// Each round times full renders of the view and then a drag from it, side by side; each figure is the median of the
/// rounds' own.
DragFigures dragFigures(QWidget &widget, IMapView &view, const QPointF &centre)
{
    constexpr int rounds = 5;
    std::vector<double> fulls;
    std::vector<double> medians;
    std::vector<double> worsts;
    for (int round = 0; round < rounds; ++round) {
        // Comes before the drag because it also brings the view back to the centre. Both steps are
        // divided by this round's own full render, so that a change in the machine's speed between
        // rounds largely cancels out.
        const double full = fullRender(widget, view, centre);
        const std::vector<double> drag = dragSteps(widget);
        fulls.push_back(full);
        medians.push_back(median(drag) / full);
        worsts.push_back(drag.back() / full);
    }
    // The values are in the order of the rounds until here, and median needs them sorted.
    for (auto *figures : {&fulls, &medians, &worsts})
        std::ranges::sort(*figures);
    return {median(fulls), median(medians), median(worsts)};
}

/// Searches for each of the houses in the box.
double search(mapkit::MapData &map, IMapView &view, const QRectF &box)
{
    QList<IMapViewTypes::Address> houses;
    // The view is asked what lies at each house's first point, and the street is read from its
    // answer. A house whose number does not turn up there is left out of the search.
    for (const Feature &house : featuresOf(map, Layer::HouseNumbers, box, mapkit::format::StreetBand)) {
        for (const QString &part : view.pointAddress(house.paths[0][0], MapUnits).split(", ")) {
            // The space in front keeps house 2 from matching "Mill Lane 12".
            if (!part.endsWith(' ' + house.name))
                continue;
            IMapViewTypes::Address address;
            address.building = house.name;
            // Cuts off the number and the space before it: "Mill Lane 12" with house 12 loses
            // three characters and leaves "Mill Lane".
            address.street = part.chopped(house.name.size() + 1);
            houses.append(address);
        }
    }
    if (houses.isEmpty())
        qFatal("The main town has no house numbers.");
    // Each house is looked up once. A lookup that finds nothing ends the program, so a quick
    // failure cannot pass for a quick search.
    return median(millisecondsEach(houses.size(), [&](int i) {
        if (view.findAddress(houses[i], {}, 16).isEmpty())
            qFatal("%s %s was not found.", qPrintable(houses[i].street), qPrintable(houses[i].building));
    }));
}

/// A view of the town's centre at the scale of a city, with that many labelled device pins spread over it.
std::unique_ptr<QWidget> cityView(const QPointF &town, int pins)
{
    constexpr double cityZoom = 1.0 / 8;
    std::unique_ptr<QWidget> widget(PX::getObject<IMapFactory>()->createMapView());
    IMapView &view = *qobject_cast<IMapView *>(widget.get());
    view.setPinTypeFlags(IMapViewTypes::DevicePin, IMapViewTypes::PinsInert);
    // A factor below one zooms out: at 1/8 the view spans eight times the width and height it had.
    view.zoomBy(cityZoom);
    view.setViewCentre(town, MapUnits);
    widget->resize(viewSize);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget.get()))
        qFatal("The view was not shown.");
    // Read only after the zoom, the resizing and the showing, as the pins are to fill the extent
    // that is really on the screen. Normalizing makes width and height positive, whichever way the
    // axis runs.
    const QRectF shown = view.viewExtent(MapUnits).normalized();
    // Seeded with the number of pins, so that every run scatters them alike.
    QRandomGenerator random(pins);
    for (int i = 0; i < pins; ++i) {
        const QPointF point(shown.left() + random.generateDouble() * shown.width(),
                            shown.top() + random.generateDouble() * shown.height());
        view.insertPin(point, MapUnits, {IMapViewTypes::DevicePin, false, QString("Radar %1").arg(i + 1)}, false);
    }
    return widget;
}

// Both are multiples of a full render of the view without pins: the median drag step and the full
// render of the view with them.
struct PinFigures {
    double drag = 0;
    double render = 0;
};

/// Each round measures a view without pins and one with them, side by side.
PinFigures pinFigures(const QPointF &town)
{
    constexpr int pins = 5000;
    constexpr int rounds = 5;
    const auto bare = cityView(town, 0);
    const auto pinned = cityView(town, pins);
    IMapView &bareView = *qobject_cast<IMapView *>(bare.get());
    IMapView &pinnedView = *qobject_cast<IMapView *>(pinned.get());
    std::clock_t start = std::clock();
    pinned->repaint();
    qInfo("The first render with %d pins takes %.1f ms.", pins, 1000.0 * (std::clock() - start) / CLOCKS_PER_SEC);
    std::vector<double> drags;
    std::vector<double> renders;
    for (int round = 0; round < rounds; ++round) {
        const double without = fullRender(*bare, bareView, town);
        // Also returns the pinned view to the town before it is dragged.
        const double with = fullRender(*pinned, pinnedView, town);
        drags.push_back(median(dragSteps(*pinned)) / without);
        renders.push_back(with / without);
    }
    std::ranges::sort(drags);
    std::ranges::sort(renders);
    return {median(drags), median(renders)};
}

/// The share of the extract's addresses, as addresslist writes them, whose first match lies within 50 m.
double searchHits(mapkit::MapData &map, const QString &extract)
{
    constexpr double nearEnough = 50;
    QProcess lister;
    lister.start(buildPath("bin/addresslist"), {extract});
    // Waits without a time limit, since a large extract may take long to list.
    if (!lister.waitForFinished(-1) || lister.exitCode() != 0)
        qFatal("addresslist failed: %s", lister.readAllStandardError().constData());
    int count = 0;
    int hits = 0;
    for (const QString &line : QString::fromUtf8(lister.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // Tab-separated: longitude, latitude, building, street, city and postcode, then a field
        // that is only shown for a miss.
        const QStringList fields = line.split('\t');
        const QPointF truth(fields[0].toDouble(), fields[1].toDouble());
        mapkit::Address address;
        address.building = fields[2];
        address.street = fields[3];
        address.city = fields[4];
        address.postcode = fields[5];
        // A search that fails becomes an empty polygon, whose distance below is infinite. It
        // therefore counts as a miss and does not stop the measurement.
        const QPolygonF found = map.findAddress(address, 1).value_or(QPolygonF());
        // Map units are metres only at the equator.
        const double metres = found.isEmpty() ? qInf()
                                              : QLineF(found.first(), mapkit::mercator::fromDegrees(truth)).length()
                                                    * std::cos(qDegreesToRadians(truth.y()));
        ++count;
        // At 60 degrees north the cosine is 0.5, so a match 90 map units away is 45 m off and
        // counts as a hit.
        if (metres <= nearEnough)
            ++hits;
        else
            qInfo("Missed (%s): %s %s, %s %s; %s", qPrintable(fields[6]), qPrintable(address.street),
                  qPrintable(address.building), qPrintable(address.postcode), qPrintable(address.city),
                  found.isEmpty() ? "nothing found" : qPrintable(QString("found %1 m away").arg(metres, 0, 'f', 0)));
    }
    if (count == 0)
        qFatal("The extract has no addresses.");
    return double(hits) / count;
}

// Leaves the view zoomed out, so whatever depends on the earlier scale has to be read before.
double wholeExtentRender(QWidget &widget, IMapView &view)
{
    const QRectF shown = view.viewExtent(MapUnits);
    const QRectF extent = view.mapExtent(MapUnits);
    // The smaller ratio makes the whole extent fit: a view of 1000 by 750 units on a map of 8000
    // by 3000 gives 0.125 and 0.25, and 0.125 is taken.
    view.zoomBy(std::min(shown.width() / extent.width(), shown.height() / extent.height()));
    return fullRender(widget, view, extent.center());
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    TestWorkbench workbench;
    const QString mapFile = installedMap(workbench.dataPath(), "bench.ctm1");
    const QString extract = qEnvironmentVariable("MAP_EXTRACT", sourcePath("examples/sampletown.osm"));
    // The map is built into the workbench's data folder before Geoshelf starts, so that it is
    // there from the beginning.
    const MakemapRun run = makemap(extract, mapFile);
    if (run.exitCode != 0)
        qFatal("%s", qPrintable(run.errors));
    workbench.start<Geoshelf>();

    // Opened a second time next to the view's own use of it, to query features and addresses
    // directly.
    const auto map = mapkit::MapData::open(mapFile);
    const std::vector<Feature> places = featuresOf(*map, Layer::Places, map->extent(), mapkit::format::DistrictBand);
    // The first place listed serves as the main town; a map without places is measured at its
    // middle.
    const QPointF town = places.empty() ? map->extent().center() : places.front().paths[0][0];

    const std::unique_ptr<QWidget> widget(PX::getObject<IMapFactory>()->createMapView());
    IMapView &view = *qobject_cast<IMapView *>(widget.get());
    view.setPinTypeFlags(IMapViewTypes::DevicePin, IMapViewTypes::PinsInert);
    // Five pins on a slanting line through the town, from 300 units left to 300 right, named Radar
    // 1 to Radar 5.
    for (int i = -2; i <= 2; ++i)
        view.insertPin(town + QPointF(150 * i, 80 * i), MapUnits,
                       {IMapViewTypes::DevicePin, false, QString("Radar %1").arg(i + 3)}, false);
    widget->resize(viewSize);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget.get()))
        qFatal("The view was not shown.");

    const DragFigures drag = dragFigures(*widget, view, town);
    const double full = drag.fullRender;
    // The drags went twice around a square, back to the town.
    const QRectF townBox = view.viewExtent(MapUnits).normalized();
    // Has to follow the reading of the town's box, because it changes the zoom.
    const double region = wholeExtentRender(*widget, view);
    const double lookUp = search(*map, view, townBox);
    // The peak never falls again, so it is read before the views with thousands of pins and the
    // address check can raise it.
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const PinFigures pins = pinFigures(town);
    const double hits = searchHits(*map, extract);

    qInfo("A full render of %s takes %.1f ms.", places.empty() ? "the centre" : qPrintable(places.front().name), full);
    // The figures go to standard output and the remarks through qInfo, so the two can be told
    // apart. Times are given as shares of the full render, which makes them depend less on the
    // machine.
    std::printf("map_drag_median %.3f\n", drag.medianStep);
    std::printf("map_drag_worst %.3f\n", drag.worstStep);
    std::printf("map_region_render %.3f\n", region / full);
    std::printf("map_search %.4f\n", lookUp / full);
    std::printf("map_search_hits %.3f\n", hits);
    std::printf("map_memory_mib %.1f\n", usage.ru_maxrss / 1024.0);
    std::printf("map_pins_drag %.3f\n", pins.drag);
    std::printf("map_pins_render %.3f\n", pins.render);
    return 0;
}
