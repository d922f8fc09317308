/*
 * Checks the map kit's reading, searching and drawing, and the makemap program, which is run as a
 * process of its own. Two small maps are built from OpenStreetMap extracts before the first test,
 * and the tests of extent, areas, lines, scales and addresses query them. The drawing tests make
 * 400 by 300 views of the sample town and compare their pictures, mostly one view against another
 * that took a different way to the same state. Functions ending in _data fill the table whose rows
 * the test of the same name then runs through. Scratch files go into one temporary folder that the
 * tests share, or into a folder of the test's own.
 */
#include "mapfiles.h"
#include "platform/mapkit/framework.h"
#include "platform/mapkit/mapformat.h"
#include "platform/mapkit/mercator.h"
#include "platform/mapkit/sqlite.h"

#include <signal.h>

using namespace mapkit;
using Motion = Framework::Motion;

// Lets both types be columns of a test table, which stores its cells by meta type for QFETCH to
// read back.
Q_DECLARE_METATYPE(Layer)
Q_DECLARE_METATYPE(Lettering)

/// The map kit and makemap, without the plug-in.
class MapkitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs the slots in the order they are declared here, so a test that loads more fonts
    // must not move above this one.
    void drawsWithTheFirstFontAlone();
    void takesTheExtentFromTheHeader();
    void failedMakemapLeavesTheEarlierMap_data();
    void failedMakemapLeavesTheEarlierMap();
    void drawsTheSeaAndAreasThatTheEdgeCuts_data();
    void drawsTheSeaAndAreasThatTheEdgeCuts();
    void drawsBridgesOverRoadsAndOneWayArrows();
    void showsEachLayerFromItsScale_data();
    void showsEachLayerFromItsScale();
    void leavesNoDraftBehind();
    void findsAddresses_data();
    void findsAddresses();
    void tellsTheAddressAtAPoint();
    void refusesWhatIsNoMap_data();
    void refusesWhatIsNoMap();
    void survivesDamageWithinAMap();
    void readsAheadWhatAQueryWouldRead_data();
    void readsAheadWhatAQueryWouldRead();
    void refusesABrokenStyleSheet_data();
    void refusesABrokenStyleSheet();
    void panningDrawsWhatARestingViewDoesButForLettering();
    void leavesOutOnlyWhatCannotReachIntoAPicture_data();
    void leavesOutOnlyWhatCannotReachIntoAPicture();
    void labelsThatWouldOverlapMoveOrAreLeftOut();
    void manyPinsDrawAsAFreshViewDoesAfterAPanOrAChange();

private:
    // Null if the framework cannot be made, which the test of broken style sheets relies on. Other
    // callers use the result unchecked or verify it themselves.
    static std::unique_ptr<Framework> townView(const QString &styleSheet, const QString &map = sampleTown());

    // Shared by all tests and deleted with the test object. File names in it must not clash
    // between tests; a test with several rows writes its files anew for each row.
    QTemporaryDir m_folder;
    // Made from edgecases.osm; covers 10.0 to 10.2 degrees east and 50.0 to 50.1 north. If making
    // it fails in initTestCase, no test runs, so the tests use it without a check.
    std::shared_ptr<MapData> m_edgeCases;
    std::shared_ptr<MapData> m_coast;
};

// The QImage made from the bitmap merely points at the framework's pixels. The copy makes the
// picture independent of them, so that it can be compared after the same view has drawn again.
static QImage picture(Framework &framework, Motion motion)
{
    const Bitmap bitmap = framework.bitmap(motion).value_or(Bitmap());
    return QImage(bitmap.pixels, bitmap.width, bitmap.height, bitmap.bytesPerRow, QImage::Format_ARGB32).copy();
}

/// The share of the pixels that differ by more than rounding does.
static double difference(const QImage &first, const QImage &second)
{
    // In steps of a colour channel: 10 against 22 still counts as equal, 10 against 23 does not.
    // One channel beyond this, alpha included, makes the whole pixel differ.
    constexpr int rounding = 12;
    int count = 0;
    // Walks both images by the byte size of the first, so both must have the same size and format.
    for (qsizetype i = 0; i < first.sizeInBytes(); i += sizeof(QRgb)) {
        count += !std::equal(first.bits() + i, first.bits() + i + sizeof(QRgb), second.bits() + i,
                             [](int one, int other) { return std::abs(one - other) <= rounding; });
    }
    // A view has 400 * 300 = 120000 pixels, so a result of 0.001 stands for 120 differing pixels.
    return double(count) / (first.width() * first.height());
}

// Each call makes a new engine, opens the map again and returns a view with nothing drawn yet, so
// two views in one test share no drawing state.
std::unique_ptr<Framework> MapkitTest::townView(const QString &styleSheet, const QString &map)
{
    const auto engine = Engine::create(mapResource("font/DejaVuSans.ttf"));
    // The listing includes the font that the engine was created with, so that one is added a
    // second time.
    for (const QFileInfo &font : QDir(mapResource("font")).entryInfoList(QDir::Files))
        engine->addFont(font.filePath());
    // A null result is handed on to the caller, and the scale is set just when there is a view to
    // set it on.
    auto framework = Framework::create({engine, map, styleSheet, MapData::open(map), {400, 300}, true});
    if (framework)
        framework->view().setScale(1.2);
    return framework;
}

void MapkitTest::initTestCase()
{
    // Nothing here creates the new folder, so makemap has to. The space, the # and the ? would cut
    // the name short or change it wherever it was taken for a URI or split by a shell.
    const QString map = m_folder.filePath("new folder/edge cases #1?.ctm1");
    const MakemapRun run = makemap(sourcePath("tests/map/edgecases.osm"), map);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY(run.output.contains("100 %"));
    m_edgeCases = MapData::open(map);
    QVERIFY(m_edgeCases);

    const QString coast = m_folder.filePath("coast.ctm1");
    QCOMPARE(makemap(sourcePath("tests/map/coast.osm"), coast).exitCode, 0);
    m_coast = MapData::open(coast);
    QVERIFY(m_coast);
}

/// Comes first, because a font stays loaded for the rest of the process.
void MapkitTest::drawsWithTheFirstFontAlone()
{
    // A map is no font, so there must be no engine. The same holds for a missing file given to
    // addFont below, after which the engine must still serve to make a renderer.
    QVERIFY(!Engine::create(sampleTown()));
    const auto engine = Engine::create(mapResource("font/DejaVuSans.ttf"));
    QVERIFY(!engine->addFont(mapResource("font/missing.ttf")));
    const auto renderer = Renderer::create(*engine, mapResource("style/osm-style.mod2.xml"));
    QVERIFY(renderer);
    // Draws one symbol without any map. The attribute with the empty name is the label's text.
    const auto pin = [&renderer](const QString &layer, const QString &label) {
        return renderer->drawSymbol(layer, {{"", label}, {"type", "1"}, {"isSelected", "0"}});
    };
    QVERIFY(!pin("pushpin", "").isNull());
    // The picture must grow to more than twice the bare pin's width, which shows that the label
    // took up room with just one font loaded.
    QVERIFY(pin("pushpin-labels", "A label in bold").width() > 2 * pin("pushpin", "").width());
}

void MapkitTest::takesTheExtentFromTheHeader()
{
    // In map units y grows northwards, so the rectangle's "top" left corner is the south-western
    // one, at 50.0, and its "bottom" right the north-eastern one, at 50.1.
    QCOMPARE(mercator::toDegrees(m_edgeCases->extent().topLeft()), QPointF(10.0, 50.0));
    QCOMPARE(mercator::toDegrees(m_edgeCases->extent().bottomRight()), QPointF(10.2, 50.1));
}

void MapkitTest::failedMakemapLeavesTheEarlierMap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("extract");
    // A null array, unlike an empty one, means that the input file is not written at all.
    QTest::newRow("missing") << "in.osm" << QByteArray();
    QTest::newRow("cut short") << "in.osm" << readFile(sourcePath("examples/sampletown.osm")).chopped(2000);
    QTest::newRow("not PBF") << "in.osm.pbf" << QByteArray("Not found");
    QTest::newRow("nothing in it") << "in.osm" << QByteArray(R"(<osm version="0.6"/>)");
    QTest::newRow("a relation twice") << "in.osm" << readFile(sourcePath("tests/map/repeatedrelation.osm"));
}

// Every bad extract is tried twice, once with no map at the target and once with an earlier file
// there. Afterwards the folder must hold that earlier file alone, unchanged, with neither a new
// map nor a draft beside it.
void MapkitTest::failedMakemapLeavesTheEarlierMap()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, extract);
    const QTemporaryDir input;
    const QTemporaryDir output;
    QVERIFY(extract.isNull() || writeFile(input.filePath(name), extract));
    QVERIFY(writeFile(output.filePath("earlier.ctm1"), "earlier"));

    for (const char *map : {"new.ctm1", "earlier.ctm1"}) {
        const MakemapRun run = makemap(input.filePath(name), output.filePath(map));
        // An orderly failure gives 1. A crash would give -1 and so fail here too.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.startsWith("makemap: "), qPrintable(run.errors));
    }
    QCOMPARE(QDir(output.path()).entryList(QDir::Files), QStringList{"earlier.ctm1"});
    QCOMPARE(readFile(output.filePath("earlier.ctm1")), "earlier");
}

void MapkitTest::leavesNoDraftBehind()
{
    const QTemporaryDir folder;
    // Large enough that makemap is still reading it when it is stopped.
    QByteArray extract = R"(<osm version="0.6"><bounds minlat="50" minlon="10" maxlat="51" maxlon="11"/>)";
    // The number is padded to six digits and fills both places marked %2: node 42 lies at
    // 50.000042, 10.000042, and the last one at 50.200000, 10.200000, all within the bounds above.
    for (int i = 1; i <= 200'000; ++i)
        extract += QString(R"(<node id="%1" lat="50.%2" lon="10.%2"><tag k="amenity" v="bench"/></node>)")
                       .arg(i)
                       .arg(i, 6, 10, QChar('0'))
                       .toUtf8();
    QVERIFY(writeFile(folder.filePath("in.osm"), extract + "</osm>"));

    QProcess killed;
    killed.start(buildPath("bin/makemap"), {folder.filePath("in.osm"), folder.filePath("map.ctm1")});
    // The first output shows that makemap is at work. It is then halted, so that the folder can be
    // listed without a race against its progress.
    QVERIFY(killed.waitForReadyRead(-1));
    ::kill(pid_t(killed.processId()), SIGSTOP);
    // While the process is halted, a SIGTERM stays pending. It takes effect when SIGCONT lets the
    // process run on, which is why both are sent, in this order.
    const QStringList whileWriting = QDir(folder.path()).entryList(QDir::Files);
    ::kill(pid_t(killed.processId()), SIGTERM);
    ::kill(pid_t(killed.processId()), SIGCONT);
    QVERIFY(killed.waitForFinished(-1));
    // The process must end by the signal and not by an ordinary exit, and still have removed its
    // draft.
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    // The extract and the draft. Without this check the test would also pass if makemap had not
    // begun a draft by then.
    QCOMPARE(whileWriting.size(), 2);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"in.osm"});

    // A run that was killed outright leaves its draft to the next.
    QProcess gone;
    gone.start("true", QStringList());
    QVERIFY(gone.waitForStarted(-1));
    // Has to be read before the process finishes, since QProcess gives 0 afterwards. The id then
    // belongs to a process that has ended.
    const qint64 goneId = gone.processId();
    QVERIFY(gone.waitForFinished(-1));
    // A draft's name ends in the id of the process that writes it. The next run for the same map
    // must delete the draft of an ended process, but keep one whose process still runs; this
    // test's own id serves for that one.
    const QString oldDraft = folder.filePath(QString("map.ctm1.draft-%1").arg(goneId));
    const QString liveDraft = folder.filePath(QString("map.ctm1.draft-%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(writeFile(oldDraft, "left over") && writeFile(liveDraft, "being written"));
    QCOMPARE(makemap(sourcePath("tests/map/edgecases.osm"), folder.filePath("map.ctm1")).exitCode, 0);
    QVERIFY(!QFile::exists(oldDraft));
    QVERIFY(QFile::exists(liveDraft));
}

/// The kinds of the areas that cover the point, as the map draws them from afar.
static QStringList areasAt(MapData &map, const QPointF &degrees)
{
    const QPointF point = mercator::fromDegrees(degrees);
    QStringList kinds;
    const std::vector<Feature> features = map.features(map.extent(), 20, Lettering::Without).value();
    for (const Feature &feature : features) {
        // A point in a hole lies within both the outer ring and the hole's ring. That makes two,
        // an even number, so the area does not cover it. A point beside the hole lies within one
        // ring and is covered.
        const auto encloses = [&point](const QPolygonF &path) { return path.containsPoint(point, Qt::OddEvenFill); };
        if (feature.shape == Shape::Area && std::ranges::count_if(feature.paths, encloses) % 2 == 1)
            kinds.append(feature.kind);
    }
    return kinds;
}

void MapkitTest::drawsTheSeaAndAreasThatTheEdgeCuts_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QStringList>("kinds");
    // Points are longitude first, then latitude. An empty list of kinds means that no area at all
    // covers the point, so land is told by the absence of sea.
    QTest::newRow("sea off the coast") << QPointF(10.05, 50.03) << QStringList{"sea"};
    QTest::newRow("sea by the edge") << QPointF(10.199, 50.001) << QStringList{"sea"};
    QTest::newRow("island") << QPointF(10.1, 50.02) << QStringList();
    QTest::newRow("land") << QPointF(10.15, 50.08) << QStringList();
    QTest::newRow("beside a coastline the wrong way round") << QPointF(10.1005, 50.097) << QStringList();
    QTest::newRow("wood") << QPointF(10.02, 50.08) << QStringList{"forest"};
    QTest::newRow("wood in the corner of the box") << QPointF(10.005, 50.095) << QStringList{"forest"};
    QTest::newRow("lake without one of its ways") << QPointF(10.19, 50.08) << QStringList{"water"};
}

void MapkitTest::drawsTheSeaAndAreasThatTheEdgeCuts()
{
    QFETCH(QPointF, point);
    QFETCH(QStringList, kinds);
    QCOMPARE(areasAt(*m_coast, point), kinds);
    // The same for every row: the other map must have no area at this point, neither sea nor
    // anything else.
    QCOMPARE(areasAt(*m_edgeCases, {10.12, 50.01}), QStringList());
}

void MapkitTest::drawsBridgesOverRoadsAndOneWayArrows()
{
    const std::vector<Feature> features = m_coast->features(m_coast->extent(), 1, Lettering::With).value();
    // Takes the first path of each line feature in the layer. Its points keep their order, on
    // which the check of the arrow's direction depends.
    const auto lineIn = [&features](Layer layer) {
        QList<QPolygonF> lines;
        for (const Feature &feature : features) {
            if (feature.layer == layer && feature.shape == Shape::Line)
                lines.append(feature.paths.first());
        }
        return lines;
    };
    const auto at = [](double longitude, double latitude) { return mercator::fromDegrees({longitude, latitude}); };
    // Within one map unit, which allows for coordinates being rounded when the map was stored.
    const auto near = [](const QPointF &one, const QPointF &other) { return QLineF(one, other).length() < 1; };

    const QList<QPolygonF> bridges = lineIn(Layer::Bridges);
    QCOMPARE(bridges.size(), 1);
    QVERIFY(near(bridges.first().first(), at(10.1, 50.08)));
    const QList<QPolygonF> arrows = lineIn(Layer::OneWays);
    QCOMPARE(arrows.size(), 1);
    // The order of the ends matters: the arrow runs from 10.11 to 10.1, westwards. Comparing the
    // two ends without regard to order would let an arrow against the traffic pass.
    QVERIFY(near(arrows.first().first(), at(10.11, 50.085)));
    QVERIFY(near(arrows.first().last(), at(10.1, 50.085)));
    QCOMPARE(lineIn(Layer::Roads).size(), 2);

    // The lake's name is a feature of its own in the layer for names, apart from the lake's area.
    const auto lake = std::ranges::find(features, QString("Grenzsee"), &Feature::name);
    QVERIFY(lake != features.end());
    QCOMPARE(lake->layer, Layer::WaterNames);
}

void MapkitTest::showsEachLayerFromItsScale_data()
{
    QTest::addColumn<Layer>("layer");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("shown");
    // In map units per pixel: zoom level 15 of the common web maps is 4.8, level 17 is 1.2.
    QTest::newRow("buildings in a district") << Layer::Buildings << 4.8 << true;
    // A larger scale means a view from farther away, so a layer vanishes as the number grows:
    // buildings show at 4.8 and no longer at 10.
    QTest::newRow("no buildings in a region") << Layer::Buildings << 10.0 << false;
    QTest::newRow("house numbers in a street") << Layer::HouseNumbers << 0.8 << true;
    QTest::newRow("no house numbers in a quarter") << Layer::HouseNumbers << 2.0 << false;
    QTest::newRow("one-way arrows in a street") << Layer::OneWays << 1.5 << true;
    QTest::newRow("no one-way arrows in a quarter") << Layer::OneWays << 2.5 << false;
    QTest::newRow("water from afar") << Layer::Water << 300.0 << true;
}

void MapkitTest::showsEachLayerFromItsScale()
{
    QFETCH(Layer, layer);
    QFETCH(double, scale);
    QFETCH(bool, shown);
    const auto engine = Engine::create(mapResource("font/DejaVuSans.ttf"));
    const auto renderer = Renderer::create(*engine, mapResource("style/osm-style.mod2.xml"));
    QCOMPARE(renderer->showsLayerAt(layer, scale), shown);
    // What the sheet does not draw is not read either.
    const auto features = m_coast->features(m_coast->extent(), scale, Lettering::With,
                                            [&](Layer wanted) { return renderer->showsLayerAt(wanted, scale); });
    // An empty result passes as well. This checks that nothing superfluous is read; that the
    // expected layers are shown is checked above.
    QVERIFY(std::ranges::none_of(
        features.value(), [&](const Feature &feature) { return !renderer->showsLayerAt(feature.layer, scale); }));
}

void MapkitTest::findsAddresses_data()
{
    QTest::addColumn<QVariantMap>("query");
    QTest::addColumn<QStringList>("found");
    // The addresses in found must come in exactly this order, best match first.
    const auto row = [](const char *name, const QVariantMap &query, const QStringList &found) {
        QTest::newRow(name) << query << found;
    };
    const QString house12 = "Gießerstraße 12, 4711 Aubach a.d.Elde";
    const QString house12a = "Gießerstraße 12a, 4711 Aubach a.d.Elde";
    const QString street = "Gießerstraße, 4711 Aubach a.d.Elde";
    const QString ring = "Ring-Allee 5, 4799 Søndervik";
    const QString oldRing = "Alte Ring-Allee 5, Søndervik";
    const QString pub = "Not \"Near\" O'Hara, Aubach an der Elde";
    const QString harbor = "Harbor Street 8, 21201 Baltimore";
    const QString pier = "Pier Street 8, 21202 Baltimore";
    const QString mill = "Mill Road 23-25, EL1 2AB Aubach an der Elde";
    const QString klenzehaus = "Klenzehaus, Klenzestraße 3, 4000-220 Aubach an der Elde";
    const QString bakery = "Backstube, Klenzestraße 3, 4000-220 Aubach an der Elde";

    row("12 is not 12a", {{"street", "Gießerstraße"}, {"building", "12"}}, {house12});
    row("1 is not 12", {{"street", "Gießerstraße"}, {"building", "1"}}, {});
    // Case, ß against SS and the space in the house number must make no difference.
    row("plain letters", {{"street", "GIESSERSTRASSE"}, {"building", "12 A"}}, {house12a});
    row("abbreviated", {{"street", "Gießerstr."}, {"building", "12"}}, {house12});
    row("town by its place name", {{"building", "12"}, {"city", "Aubach an der Elde"}}, {house12});
    row("town as in the address", {{"building", "12"}, {"city", "Aubach a.d.Elde"}}, {house12});
    row("wrong town", {{"building", "12"}, {"city", "Sondervik"}}, {});
    row("the exact street first", {{"street", "ring allee"}, {"building", "5"}}, {ring, oldRing});
    row("postcode", {{"street", "Ring-Allee"}, {"building", "5"}, {"postcode", "4799"}}, {ring, oldRing});
    // A postcode that does not match ranks results but rules none out. With 4799 the house that
    // has it comes first; with 4700 the house without any postcode comes before the one whose
    // postcode contradicts the query.
    row("wrong postcode", {{"street", "Ring-Allee"}, {"building", "5"}, {"postcode", "4700"}}, {oldRing, ring});
    row("contraction", {{"street", "Mill Rd"}, {"building", "23"}}, {mill});
    // 24 is written nowhere in the address, but lies within 23-25.
    row("number inside a range", {{"street", "mill road"}, {"building", "24"}}, {mill});
    row("postcode without its space", {{"building", "24"}, {"postcode", "EL12AB"}}, {mill});
    row("city with its region", {{"street", "Harbor St"}, {"building", "8"}, {"city", "Baltimore, MD"}}, {harbor});
    // The first five digits match 21201 exactly, so that house leads. The one in 21202 is still
    // found, behind it.
    row("ZIP+4", {{"building", "8"}, {"postcode", "21201-1234"}}, {harbor, pier});
    row("postcode with a space", {{"building", "8"}, {"postcode", "212 01"}}, {harbor, pier});
    row("compound written apart", {{"street", "Klenze Straße"}, {"building", "3"}}, {klenzehaus, bakery});
    row("postcode without its dash", {{"building", "3"}, {"postcode", "4000220"}}, {klenzehaus, bakery});
    // Neither address names a county, so the match has to come from where the houses lie. A county
    // that does not fit, as in the next row, excludes a house, unlike a postcode.
    row("county by its outline", {{"building", "5"}, {"county", "Fenwold"}}, {oldRing, ring});
    row("wrong county", {{"building", "5"}, {"county", "Westwold"}}, {});
    // A country that the map knows nothing of is passed over instead of leaving the result empty.
    row("country not in the extract", {{"building", "12"}, {"country", "Anywhere"}}, {house12});
    row("street with missing nodes", {{"street", "Gießerstraße"}}, {street});
    row("postcode alone", {{"postcode", "4711"}}, {street});
    row("place", {{"city", "sondervik"}}, {"Søndervik"});
    row("relation", {{"pointOfInterest", "Eldeschloss"}}, {"Eldeschloß, Aubach an der Elde"});
    row("operators as words", {{"pointOfInterest", "NOT \"NEAR O'Hara"}}, {pub});
    // If OR acted as an operator, Eldeschloss alone would be enough for a hit. As a plain word it
    // must match like the others, and nothing has all of them.
    row("operators do not operate", {{"pointOfInterest", "Hara OR Eldeschloss"}}, {});
    row("only punctuation", {{"street", "\" * - ( ^ :"}}, {});
    row("blank", {}, {});
}

void MapkitTest::findsAddresses()
{
    QFETCH(QVariantMap, query);
    QFETCH(QStringList, found);
    // A part that the row does not name becomes an empty string.
    const auto part = [&query](const char *name) { return query.value(name).toString(); };
    const auto positions =
        m_edgeCases->findAddress({part("building"), part("pointOfInterest"), part("street"), "", part("city"), "",
                                  part("county"), "", part("country"), part("postcode")},
                                 16);
    // Finding nothing must give an empty list, not a missing one. A missing one would mean that
    // the search itself had failed, as it might on stray quotes or brackets.
    QVERIFY(positions);
    QStringList texts;
    for (const QPointF &position : *positions)
        texts.append(m_edgeCases->addressAt(position).value());
    QCOMPARE(texts, found);
}

void MapkitTest::tellsTheAddressAtAPoint()
{
    const auto at = [this](const QPointF &degrees) { return m_edgeCases->addressAt(mercator::fromDegrees(degrees)); };
    QCOMPARE(at({10.1912, 50.0521}).value(), "Ring-Allee 5, 4799 Søndervik");
    // A place without an address gives an empty text and still counts as a successful lookup.
    QCOMPARE(at({10.12, 50.01}).value(), "");
}

void MapkitTest::refusesWhatIsNoMap_data()
{
    const QString foreign = m_folder.filePath("foreign.db");
    QVERIFY(writeFile(foreign, ""));
    // The WAL mode is recorded in the file itself, and merely reading such a database can leave
    // further files beside it. The check of the folder's listing in the test would show them. The
    // connection is a temporary and is gone before the file is read below.
    sqlite::Database(foreign, sqlite::Database::Mode::Write).execute("PRAGMA journal_mode = WAL; CREATE TABLE t (c)");
    const QByteArray town = readFile(sampleTown());

    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray(5000, 'x');
    QTest::newRow("another database") << readFile(foreign);
    QTest::newRow("half") << town.left(town.size() / 2);
    // A single missing byte must be enough to refuse a map.
    QTest::newRow("last byte missing") << town.chopped(1);
}

void MapkitTest::refusesWhatIsNoMap()
{
    QFETCH(QByteArray, bytes);
    const QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("map.ctm1"), bytes));
    QVERIFY(!MapData::open(folder.filePath("map.ctm1")));
    QVERIFY(!MapData::open(folder.filePath("missing.ctm1")));
    // Opening must neither create the missing map nor leave other files, and the refused one must
    // keep its bytes.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"map.ctm1"});
    QCOMPARE(readFile(folder.filePath("map.ctm1")), bytes);
}

void MapkitTest::readsAheadWhatAQueryWouldRead_data()
{
    // Shares of the town's extent; what is read ahead is the middle half of it, drawn at the scale of a street.
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<double>("scale");
    QTest::addColumn<Lettering>("lettering");
    // This box spans 0.4 to 0.5 across and 0.3 to 0.5 down, inside the middle half from 0.25 to
    // 0.75.
    QTest::newRow("within, from memory") << QRectF(0.4, 0.3, 0.1, 0.2) << 1.2 << Lettering::Without;
    QTest::newRow("all of it") << QRectF(0.25, 0.25, 0.5, 0.5) << 1.2 << Lettering::Without;
    // Reaches to 0.9 and so past 0.75, where nothing was read ahead.
    QTest::newRow("reaching out of it") << QRectF(0.6, 0.6, 0.3, 0.3) << 1.2 << Lettering::Without;
    QTest::newRow("with lettering") << QRectF(0.4, 0.3, 0.1, 0.2) << 1.2 << Lettering::With;
    QTest::newRow("from farther") << QRectF(0.4, 0.3, 0.1, 0.2) << 30.0 << Lettering::Without;
}

void MapkitTest::readsAheadWhatAQueryWouldRead()
{
    QFETCH(QRectF, box);
    QFETCH(double, scale);
    QFETCH(Lettering, lettering);
    const auto map = MapData::open(sampleTown());
    const QRectF extent = map->extent();
    // Turns shares of the extent into map units: a share of 0.25 for x is a quarter of the width
    // from the left edge.
    const auto part = [&extent](const QRectF &share) {
        return QRectF(extent.topLeft() + QPointF(share.x() * extent.width(), share.y() * extent.height()),
                      QSizeF(share.width() * extent.width(), share.height() * extent.height()));
    };
    // One text for each feature, with a hash of its outline, so that a difference in order, rank,
    // name or shape shows up in the comparison.
    const auto names = [](const std::optional<std::vector<Feature>> &features) {
        QStringList names;
        for (const Feature &feature : features.value())
            names.append(QString("%1 %2 %3 %4 %5 %6")
                             .arg(int(feature.layer))
                             .arg(int(feature.shape))
                             .arg(feature.rank)
                             .arg(feature.kind, feature.name)
                             .arg(qHash(format::encodePaths(feature.paths))));
        return names;
    };
    // Has to be asked before readAhead, as this is the answer that the later query, on the same
    // map, must repeat.
    const QStringList fresh = names(map->features(part(box), scale, lettering));
    QVERIFY(!fresh.isEmpty());
    map->readAhead(part({0.25, 0.25, 0.5, 0.5}), 1.2, Lettering::Without);
    QCOMPARE(names(map->features(part(box), scale, lettering)), fresh);
}

void MapkitTest::survivesDamageWithinAMap()
{
    const QString map = m_folder.filePath("damaged.ctm1");
    QVERIFY(writeFile(map, readFile(sampleTown())));
    // By the remainder of their id, features get one of two kinds of unusable paths or a negative
    // layer number, while remainders 3 and 4 stay as they were. The file itself remains a proper
    // database, so the map still opens and the damage is met when its rows are read.
    sqlite::Database(map, sqlite::Database::Mode::Write).execute(R"(
        UPDATE features SET paths = x'ffffff7f0000000000000000' WHERE id % 5 = 0;
        UPDATE features SET paths = x'010000000000000000000000' WHERE id % 5 = 1;
        UPDATE features SET layer = -7 WHERE id % 5 = 2;
        UPDATE address_words_data SET block = x'ff' WHERE id > 10)");
    const auto framework = townView(mapResource("style/osm-style.mod2.xml"), map);
    QVERIFY(framework);
    QVERIFY(framework->bitmap(Motion::AtRest));
    Address address;
    address.street = "High Street";
    // Either outcome will do, a failed search or an empty one, as long as no address is made up
    // from the damaged blocks.
    QVERIFY(framework->mapData().findAddress(address, 16).value_or(QPolygonF()).isEmpty());
}

void MapkitTest::refusesABrokenStyleSheet_data()
{
    const QByteArray sheet = readFile(mapResource("style/osm-style.mod2.xml"));
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("cut short") << sheet.left(sheet.size() / 2);
    QTest::newRow("other XML") << QByteArray("<html/>");
    QTest::newRow("no layers") << QByteArray("<Map/>");
    // Depends on the sheet containing this very filter. Without it nothing would be replaced, and
    // the intact sheet would be accepted and fail the test.
    QTest::newRow("bad filter") << QByteArray(sheet).replace("[kind] = 'grass'", "[kind = ");
}

void MapkitTest::refusesABrokenStyleSheet()
{
    QFETCH(QByteArray, bytes);
    const QTemporaryDir folder;
    QVERIFY(bytes.isNull() || writeFile(folder.filePath("style.xml"), bytes));
    QVERIFY(!townView(folder.filePath("style.xml")));
}

void MapkitTest::panningDrawsWhatARestingViewDoesButForLettering()
{
    const QString lettered = mapResource("style/osm-style.mod2.xml");
    const QString bare = m_folder.filePath("bare.xml");
    // The lazy match ends at the nearest closing tag; a greedy one would delete all between the
    // first label rule and the last. The dot has to match line breaks because a rule may span
    // lines.
    const QRegularExpression text("<TextSymbolizer.*?</TextSymbolizer>",
                                  QRegularExpression::DotMatchesEverythingOption);
    QVERIFY(writeFile(bare, QString(readFile(lettered)).remove(text).toUtf8()));

    for (const QString &sheet : {bare, lettered}) {
        const auto panned = townView(sheet);
        const auto resting = townView(sheet);
        const QImage start = picture(*panned, Motion::AtRest);
        QImage inMotion;
        // Runs of equal steps, as a drag makes, draw strips a few steps ahead.
        const QPoint steps[] = {{1, 0},   {0, -3},  {-170, 40}, {16, 16}, {-90, -120}, {16, 0},  {16, 0},
                                {16, 0},  {16, 0},  {16, 0},    {0, -16}, {0, -16},    {0, -16}, {0, -16},
                                {-40, 0}, {-40, 0}, {-40, 0},   {3, 3},   {3, 3},      {3, 3}};
        QImage expected;
        for (const QPoint step : steps) {
            panned->view().pan(step);
            resting->view().pan(step);
            inMotion = picture(*panned, Motion::Panning);
            expected = picture(*resting, Motion::AtRest);
            // What a step leaves stale may move out of view later, so each step is looked at.
            if (sheet == bare)
                QVERIFY2(difference(inMotion, expected) < 0.001,
                         qPrintable(QString("after %1, %2").arg(step.x()).arg(step.y())));
        }
        // Guards against a view that ignores its steps: the last picture must differ from the
        // first in more than a fifth of its pixels.
        QVERIFY(difference(start, expected) > 0.2);
        // With lettering the picture in motion must differ, or the views would not be leaving
        // anything for later. Without it, the two must agree.
        QCOMPARE(difference(inMotion, expected) < 0.001, sheet == bare);
        // Once at rest, the panned view has to match exactly, labels included, whatever it had
        // drawn on the way.
        QCOMPARE(picture(*panned, Motion::AtRest), expected);
    }
}

void MapkitTest::leavesOutOnlyWhatCannotReachIntoAPicture_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("outlines");
    // An empty text keeps the sheet's own outlines.
    QTest::newRow("a street") << 0.3 << QString();
    QTest::newRow("a quarter") << 1.2 << QString();
    QTest::newRow("a town") << 4.0 << QString();
    // Of houses, reaching far out of them.
    QTest::newRow("mitred corners") << 1.2 << R"(stroke-width="9" stroke-miterlimit="8")";
}

void MapkitTest::leavesOutOnlyWhatCannotReachIntoAPicture()
{
    QFETCH(double, scale);
    QFETCH(QString, outlines);
    QString text = readFile(mapResource("style/osm-style.mod2.xml"));
    const QString outline = R"(<LineSymbolizer stroke="#c5b8ab" stroke-width="0.7"/>)";
    // Makes sure that the replacement below has something to act on. Otherwise the row with mitred
    // corners would quietly test the ordinary sheet.
    QVERIFY(text.contains(outline));
    if (!outlines.isEmpty())
        text.replace(outline, QString(R"(<LineSymbolizer stroke="#c5b8ab" %1/>)").arg(outlines));
    const QString sheet = m_folder.filePath("plain.xml");
    QVERIFY(writeFile(sheet, text.toUtf8()));
    // A setting that changes nothing that is drawn, but keeps the kit from telling how far the lines reach, so that it
    // draws all that it reads.
    const QString unclear = m_folder.filePath("unclear.xml");
    // This changes the text in place, so the plain sheet has to be written before it. Both sheets
    // carry the row's outlines and differ in the added setting alone.
    QVERIFY(writeFile(unclear, text.replace("<LineSymbolizer ", "<LineSymbolizer smooth=\"0\" ")
                                   .replace("<PolygonSymbolizer ", "<PolygonSymbolizer smooth=\"0\" ")
                                   .toUtf8()));
    const auto culled = townView(sheet);
    const auto whole = townView(unclear);
    culled->view().setScale(scale);
    whole->view().setScale(scale);
    // At rest, then strips on every side.
    const QPoint steps[] = {{0, 0},   {16, 0},  {16, 0},  {16, 0},  {16, 0},   {0, 16},   {0, 16},
                            {0, 16},  {0, 16},  {-16, 0}, {-16, 0}, {-16, 0},  {-16, 0},  {0, -16},
                            {0, -16}, {0, -16}, {0, -16}, {40, 40}, {-40, 40}, {-40, -40}};
    for (const QPoint step : steps) {
        culled->view().pan(step);
        whole->view().pan(step);
        const Motion motion = step.isNull() ? Motion::AtRest : Motion::Panning;
        // Compared exactly, without the allowance for rounding: both views take the same steps, so
        // a single differing pixel points to something wrongly left out.
        QVERIFY2(picture(*culled, motion) == picture(*whole, motion),
                 qPrintable(QString("after %1, %2").arg(step.x()).arg(step.y())));
    }
}

void MapkitTest::labelsThatWouldOverlapMoveOrAreLeftOut()
{
    const auto view = townView(mapResource("style/osm-style.mod2.xml"));
    WritableMap &pins = view->writableMap(view->createWritableMap());
    // The middle of the 400 by 300 view. All pins go to this one point, so their labels compete
    // for the same places.
    const QPointF centre = view->view().toMap({200, 150});
    const auto place = [&](const QString &label) {
        return pins.insert({0, "pushpin", centre, {{"", label}, {"type", "1"}, {"isSelected", "0"}}});
    };
    // Above the pin, where its label is styled to go.
    const QRect above(140, 110, 120, 26);

    const QImage bare = picture(*view, Motion::AtRest);
    place("Alpha");
    const QImage alone = picture(*view, Motion::AtRest);
    QVERIFY(alone.copy(above) != bare.copy(above));
    const CartoType::uint64 second = place("Bravo");
    const QImage two = picture(*view, Motion::AtRest);
    // The label placed first keeps its place above the pin. The second has to show somewhere else,
    // which the next line checks by the whole picture.
    QCOMPARE(two.copy(above), alone.copy(above));
    QVERIFY(difference(two, alone) > 0.001);

    // Four places around a pin: the fifth label at the same point has none left.
    for (const char *label : {"Charlie", "Delta"})
        place(label);
    const CartoType::uint64 last = place("Echo");
    const QImage five = picture(*view, Motion::AtRest);
    // Gives the fifth pin an empty label under its own id. If the picture stays the same, its
    // label was not drawn before either.
    pins.insert({last, "pushpin", centre, {{"", ""}, {"type", "1"}, {"isSelected", "0"}}});
    QCOMPARE(picture(*view, Motion::AtRest), five);
    // Frees the place that Bravo's label held, so the layout has to be worked out again and the
    // picture has to change.
    pins.remove(second, second);
    QVERIFY(difference(picture(*view, Motion::AtRest), five) > 0.001);
}

void MapkitTest::manyPinsDrawAsAFreshViewDoesAfterAPanOrAChange()
{
    // Enough pins that their pictures cover the view several times over.
    constexpr int count = 600;
    const QString sheet = mapResource("style/osm-style.mod2.xml");
    QList<MapObject> objects;
    // The fixed seed gives the same pins in every run, so a failure can be repeated.
    QRandomGenerator random(7);
    {
        // This view serves just to turn pixels into map positions, and is gone before any other is
        // made.
        const auto view = townView(sheet);
        for (int i = 0; i < count; ++i) {
            const QPointF pixel(random.bounded(400), random.bounded(300));
            objects.append({0,
                            "pushpin",
                            view->view().toMap(pixel),
                            {{"", QString("Radar %1").arg(i)}, {"type", "1"}, {"isSelected", "0"}}});
        }
    }
    // The yardstick: a view that is panned before it gets its pins and draws for the first time
    // here, so it has no earlier layout or picture to reuse. It inserts the pins in the order of
    // the list.
    const auto freshView = [&](const QPoint &pan) {
        auto view = townView(sheet);
        view->view().pan(pan);
        WritableMap &pins = view->writableMap(view->createWritableMap());
        for (const MapObject &object : std::as_const(objects))
            pins.insert(object);
        return picture(*view, Motion::AtRest);
    };

    auto view = townView(sheet);
    WritableMap &pins = view->writableMap(view->createWritableMap());
    for (const MapObject &object : std::as_const(objects))
        pins.insert(object);
    QCOMPARE(picture(*view, Motion::AtRest), freshView({}));
    // A little, farther, beyond what was drawn around the view, where the pins are few, and back.
    QPoint panned;
    for (const QPoint pan : {QPoint(7, -5), QPoint(-60, 90), QPoint(300, 0), QPoint(-250, -80)}) {
        view->view().pan(pan);
        // A fresh view starts from the original position and needs the sum of the pans so far: 7,
        // -5, then -53, 85, then 247, 85, and at last -3, 5.
        panned += pan;
        QCOMPARE(picture(*view, Motion::AtRest), freshView(panned));
    }

    // A change to the pins shows at once. Pictures that an earlier layout drew may differ from new ones by rounding.
    const QImage unchanged = picture(*view, Motion::AtRest);
    // The list gets the same change as the view: the first pin goes, and the last one moves to
    // where the first was. It is appended before its id is set, as freshView inserts its pins with
    // id 0.
    MapObject last = objects.takeLast();
    last.centre = objects.takeFirst().centre;
    objects.append(last);
    // Counts on the ids running from 1 in the order of insertion. The first pin is then 1 and the
    // last one is 600, the value of count, so inserting under that id moves the last pin.
    pins.remove(1, 1);
    last.id = count;
    pins.insert(last);
    const QImage changed = picture(*view, Motion::AtRest);
    // Allows fewer than 12 of the 120000 pixels to differ, while the change itself must show in
    // more than 120.
    QVERIFY(difference(changed, freshView(panned)) < 0.0001);
    QVERIFY(difference(changed, unchanged) > 0.001);
}

// The moc file included below is needed because the class with Q_OBJECT is declared in this source
// file and not in a header.
WORKBENCH_TEST_MAIN(MapkitTest)
#include "mapkittest.moc"
