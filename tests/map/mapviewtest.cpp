/*
 * Drives map views with made-up mouse, wheel and key events and checks coordinates, pixel colours
 * and signals. init() installs the sample town and starts Geoshelf and Ledgerline, so that views
 * come from the registered factory and device pins from the database that place() writes to. View
 * wraps one shown widget and converts between degrees and pixels for the tests. Several effects of
 * a move are looked at only after grab() has painted the widget, so leaving out such a call can
 * change what a test sees.
 */
#include "geoshelf/geoshelf.h"
#include "interfaces/idevicemanager.h"
#include "interfaces/idevicesdatabase.h"
#include "interfaces/imapfactory.h"
#include "interfaces/imapview.h"
#include "ledgerline/ledgerline.h"
#include "mapfiles.h"
#include "tests/rig/radarrig.h"
#include "tests/support/testworkbench.h"

#include <QMessageBox>

using namespace IMapViewTypes;
using enum CartoType::TCoordType;

// QSignalSpy keeps signal arguments as QVariant, which has to know these types.
Q_DECLARE_METATYPE(CartoType::TCoordType)
Q_DECLARE_METATYPE(IMapView *)
Q_DECLARE_METATYPE(QMouseEvent *)

constexpr QPointF highStreet(-1.4217, 52.2496);
// In degrees x is the longitude and y the latitude, the order place() relies on.
constexpr QPointF stationRoad(-1.4200, 52.2510);

/// Plays the devices tree.
class Selection : public QObject, public IDeviceManager
{
    Q_OBJECT
    Q_INTERFACES(IDeviceManager)

public:
    QObject *object() override { return this; }
    IDevice *selectedDevice() const override { return nullptr; }
    // Nothing is remembered: selectedDevice() stays null and the previous device is reported as
    // null, so listeners learn of the selection from the signal alone.
    void selectDevice(IDevice *device) override { emit selectionChanged(nullptr, device); }

signals:
    void selectionChanged(IDevice *previous, IDevice *current) override;
};

/// A view of the sample town from the factory, and what a user can do with it and see in it.
class View
{
public:
    // Needs a started workbench with a usable map, as the widget is used without a null check. The
    // fixed size keeps the pixel positions in the tests inside the view.
    View()
        : widget(PX::getObject<IMapFactory>()->createMapView())
    {
        widget->resize(500, 400);
        widget->show();
    }

    IMapView *operator->() const { return qobject_cast<IMapView *>(widget.get()); }

    QPointF convert(QPointF point, CartoType::TCoordType from, CartoType::TCoordType to) const
    {
        // convertCoords() changes the point in place, here the by-value copy. A failed conversion
        // gives (0, 0), which cannot be told from a real result there.
        return (*this)->convertCoords(point, from, to) ? point : QPointF();
    }
    QPoint pixelOf(const QPointF &degrees) const { return convert(degrees, Degrees, DisplayPixels).toPoint(); }
    // grab() paints the widget anew, so the colour includes pins and marks, and pending paint work
    // is done as a side effect.
    QColor colourAt(const QPointF &degrees) const { return widget->grab().toImage().pixelColor(pixelOf(degrees)); }
    /// A selected pin has a white dot in its middle.
    bool isSelected(const QPointF &pin) const { return colourAt(pin) == Qt::white; }
    double span() const { return (*this)->viewExtent(MapUnits).width(); }

    // Probes the ids 1 to 99, since an unknown id yields a null point, and drops those. The
    // positions come in order of id. Pins with higher ids or at (0, 0) are missed.
    QList<QPointF> pins() const
    {
        QList<QPointF> positions;
        for (CartoType::uint64 id = 1; id < 100; ++id)
            positions.append((*this)->pinPosition(id, Degrees));
        positions.removeAll({});
        return positions;
    }

    void press(const QPoint &pixel) const { QTest::mousePress(widget.get(), Qt::LeftButton, {}, pixel); }
    void release() const { QTest::mouseRelease(widget.get(), Qt::LeftButton); }
    void click(const QPoint &pixel) const { QTest::mouseClick(widget.get(), Qt::LeftButton, {}, pixel); }
    // The event is built by hand so that a test decides which buttons it reports as held. With
    // Qt::NoButton it plays a move after a release that never arrived.
    void moveTo(const QPoint &pixel, Qt::MouseButtons held = Qt::LeftButton) const
    {
        QMouseEvent event(QEvent::MouseMove, pixel, Qt::NoButton, held, {});
        QApplication::sendEvent(widget.get(), &event);
    }
    void wheel(const QPoint &pixel, int delta) const
    {
        // The delta goes in as the vertical angle, where 120 is one notch; the pixel delta stays
        // empty.
        QWheelEvent event(pixel, pixel, {}, {0, delta}, {}, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget.get(), &event);
    }

    std::unique_ptr<QWidget> widget;
};

class MapViewTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_workbench.reset(); }

    void startsOnTheNeighbourhoodInTheMiddleOfTheMap();
    void extentIsCentredOnTheVeryPoint_data();
    void extentIsCentredOnTheVeryPoint();
    void refusesPointsThatAreNone();
    void wheelZoomsAtTheCursor_data();
    void wheelZoomsAtTheCursor();
    void zoomingStopsAtLimits();
    void dragMovesTheMapWithTheCursor();
    void dragEndsAlthoughTheReleaseWasLost();
    void lockedViewReturns();
    void shiftTogglesTheLock();
    void informationBoxSwallowsPresses();
    void pinsAreInsertedMovedAndDeleted();
    void pressPicksPinsOfThePickableTypes();
    void devicePinsFollowTheDatabaseInEveryView();
    void holdsTheDevicePinsOfTheAreaAroundTheView();
    void currentDeviceIsSelectedAndMarked();
    void followsTheSelectionWhenDevicePinsArePickable();
    void findsAddressesAndPinsThem();

private:
    static void place(const QString &deviceId, const QPointF &position);

    std::unique_ptr<TestWorkbench> m_workbench;
};

// Adds the device on the first call and only moves it on later ones. Latitude and longitude are
// two separate updates, so listeners see a position in between with the new latitude and the old
// longitude. A null position writes 0 to both, which the views take as no position. A failing
// QVERIFY leaves this function only, not the calling test.
void MapViewTest::place(const QString &deviceId, const QPointF &position)
{
    auto *database = PX::getObject<IDevicesDatabase>();
    DeviceRecord record;
    record.id = deviceId;
    record.name = "Radar " + deviceId;
    QVERIFY(database->device(deviceId).valid || database->addDevice(record));
    QVERIFY(database->updateField(deviceId, RecordType::Device, latitudeField, position.y()));
    QVERIFY(database->updateField(deviceId, RecordType::Device, longitudeField, position.x()));
}

void MapViewTest::init()
{
    qRegisterMetaType<CartoType::TCoordType>();
    // The signal is spied on by its text signature, so the alias must be registered under exactly
    // this spelling.
    qRegisterMetaType<CartoType::uint64>("CartoType::uint64");
    qRegisterMetaType<QMouseEvent *>();
    qRegisterMetaType<IMapView *>();
    m_workbench = std::make_unique<TestWorkbench>();
    // The map must be in place before start(), which picks it.
    QVERIFY(writeFile(installedMap(m_workbench->dataPath(), "town.ctm1"), readFile(sampleTown())));
    m_workbench->start<Geoshelf, Ledgerline>();
}

void MapViewTest::startsOnTheNeighbourhoodInTheMiddleOfTheMap()
{
    const View view;
    const QRectF town = view->mapExtent(Degrees);
    // Latitude grows to the north, so the top of an extent in degrees is larger than its bottom,
    // unlike in pixels.
    QVERIFY(town.contains(highStreet) && town.top() > town.bottom());
    QCOMPARE(view->viewCentre(Degrees), town.center());
    QVERIFY(view.span() > 300 && view.span() < 1500);

    // Were the channels of a pixel mixed up, the pond would not be blue.
    const QPointF pond = view->findAddress({"", "Jubilee Park", "", "", "", "", "", "", "", ""}, {}, 1)[0].position;
    // The search leaves a pin on the park, so the colour is taken 0.0003 degrees, about 33 metres,
    // north of it.
    const QColor water = view.colourAt(pond + QPointF(0, 0.0003));
    QVERIFY2(water.blue() > water.green() && water.green() > water.red() + 20, qPrintable(water.name()));
}

void MapViewTest::extentIsCentredOnTheVeryPoint_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("size");
    QTest::newRow("street") << highStreet << 1.0 << QSize(1024, 768);
    QTest::newRow("closest, odd size") << QPointF(-1.421657, 52.249591) << 1e3 << QSize(101, 33);
    QTest::newRow("country") << highStreet << 1e-3 << QSize(800, 900);
    QTest::newRow("more than the world") << highStreet << 1e-9 << QSize(1500, 1300);
    QTest::newRow("outside the map") << QPointF(151.209296, -33.868820) << 0.01 << QSize(640, 481);
    QTest::newRow("near the pole") << QPointF(-179.999999, 88.5) << 0.01 << QSize(640, 480);
}

void MapViewTest::extentIsCentredOnTheVeryPoint()
{
    QFETCH(QPointF, point);
    QFETCH(double, zoom);
    QFETCH(QSize, size);
    const View view;
    // Created before the three changes below, which together must give one viewChanged, not one
    // each.
    const QSignalSpy changes(view.widget.get(), SIGNAL(viewChanged(QRectF, CartoType::TCoordType)));
    QVERIFY(view->zoomBy(zoom));
    QVERIFY(view->setLockCentre(point, Degrees));
    view.widget->resize(size);
    view.widget->grab();

    QCOMPARE(changes.size(), 1);
    // Both the extent sent with the signal and the one asked for must be centred within 1e-9
    // degrees, about a tenth of a millimetre on the ground.
    for (const QRectF &extent : {changes[0][0].toRectF(), view->viewExtent(Degrees)})
        QVERIFY((extent.center() - point).manhattanLength() < 1e-9);
    // The point is expected 5 pixels right of and below the middle of the widget: for 1024 by 768
    // that is (517, 389), not (512, 384). One pixel is left for rounding.
    QVERIFY(QLineF(view.pixelOf(point), QPointF(size.width() + 10, size.height() + 10) / 2).length() < 1);
}

void MapViewTest::refusesPointsThatAreNone()
{
    const View view;
    const QRectF before = view->viewExtent(Degrees);
    // Latitude beyond 90, longitude beyond 180, not a number and infinity.
    for (QPointF point : {QPointF(0, 91), QPointF(200, 0), QPointF(qQNaN(), 1), QPointF(1, qInf())}) {
        QVERIFY(!view->setLockCentre(point, Degrees));
        QVERIFY(!view->convertCoords(point, Degrees, MapUnits));
        // Id 0 means that no pin was made, so it can never name one.
        QCOMPARE(view->insertPin(point, Degrees, {}, false), 0u);
    }
    QVERIFY(!view->zoomBy(0) && !view->zoomBy(-2) && !view->zoomBy(qQNaN()));
    // A view without width has no extent of its own, so the last one must survive.
    view.widget->resize(0, 100);
    QCOMPARE(view->viewExtent(Degrees), before);
}

// Each event counts in whole notches, rounded away from zero, and each notch scales by the root of
// 2. So 60 counts as one notch in and gives 1.414, -1 as one notch out and gives 0.707, and -240
// as two out, which gives 0.5.
void MapViewTest::wheelZoomsAtTheCursor_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    QTest::newRow("half a notch") << 60 << M_SQRT2;
    QTest::newRow("a little back") << -1 << M_SQRT1_2;
    QTest::newRow("two notches back") << -240 << 0.5;
    QTest::newRow("nothing") << 0 << 1.0;
}

void MapViewTest::wheelZoomsAtTheCursor()
{
    QFETCH(int, delta);
    QFETCH(double, factor);
    const View view;
    // Well off the middle, so a zoom around the centre would carry the place away from the cursor.
    const QPoint cursor(430, 70);
    const QPointF place = view.convert(cursor, DisplayPixels, Degrees);
    const double span = view.span();
    view.wheel(cursor, delta);
    QVERIFY(std::abs(span / view.span() - factor) < 1e-6);
    QCOMPARE(view.pixelOf(place), cursor);
}

void MapViewTest::zoomingStopsAtLimits()
{
    const View view;
    for (const int delta : {120, -120}) {
        // A hundred notches make a factor of 2 to the 50th, far more than the 1e7 between the
        // widths accepted below, so the limit is reached from either end.
        for (int i = 0; i < 100; ++i)
            view.wheel({100, 100}, delta);
        const QRectF limit = view->viewExtent(MapUnits);
        view.wheel({100, 100}, delta);
        QCOMPARE(view->viewExtent(MapUnits), limit);
        QVERIFY(limit.width() > 10 && limit.width() < 1e8);
        // Nothing is compared here; painting at the extreme scale just has to work.
        view.widget->grab();
    }
}

void MapViewTest::dragMovesTheMapWithTheCursor()
{
    const View view;
    const QSignalSpy changes(view.widget.get(), SIGNAL(viewChanged(QRectF, CartoType::TCoordType)));
    const QPointF grabbed = view.convert({200, 200}, DisplayPixels, Degrees);
    view.press({200, 200});
    view.moveTo({260, 170});
    view.release();
    QCOMPARE(view.pixelOf(grabbed), QPoint(200, 200)); // No pin flags have been set yet.

    // Dragging works from the first call that sets pin flags, even if they make the pins inert.
    view->setPinTypeFlags(DevicePin, PinsInert);
    view.press({200, 200});
    view.moveTo({230, 190});
    // Painting between the two moves makes the second one start from a map already drawn at a
    // shifted place.
    view.widget->grab();
    view.moveTo({360, 90});
    view.release();
    // This move claims a held button but comes after the release, so it must not drag the map on.
    view.moveTo({0, 0});
    QCOMPARE(view.pixelOf(grabbed), QPoint(360, 90));
    // One change for each of the two moves of the second drag; the drag without flags and the move
    // after the release add none.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[1][0].toRectF(), view->viewExtent(Degrees));

    // The lettering is complete again, although the last step was never painted on its own.
    const View other;
    other->setViewCentre(view->viewCentre(MapUnits), MapUnits);
    QCOMPARE(view.widget->grab().toImage(), other.widget->grab().toImage());
}

void MapViewTest::dragEndsAlthoughTheReleaseWasLost()
{
    const View view;
    view->setPinTypeFlags(DevicePin, PinsInert);
    const QSignalSpy releases(view.widget.get(), SIGNAL(mouseReleased(QMouseEvent *)));
    const QPointF centre = view->viewCentre(Degrees);
    view.press({200, 200});
    // The press is still open but the move reports no button, so the view has to end the drag
    // itself, stay where it is and send mouseReleased once. The second move must not send it
    // again.
    view.moveTo({260, 170}, Qt::NoButton);
    view.moveTo({300, 100}, Qt::NoButton);
    QCOMPARE(view->viewCentre(Degrees), centre);
    QCOMPARE(releases.size(), 1);
    view.release();
}

void MapViewTest::lockedViewReturns()
{
    const View view;
    view->setPinTypeFlags(DevicePin, PinsInert);
    view->setLockCentre(highStreet, Degrees);
    view->setViewCentre(stationRoad, Degrees);
    // Locking alone does not jump to the lock centre; the next zoom or the end of a drag does.
    view->setLocked(true);
    QCOMPARE(view->viewCentre(Degrees), stationRoad);

    const QSignalSpy changes(view.widget.get(), SIGNAL(viewChanged(QRectF, CartoType::TCoordType)));
    view.wheel({20, 20}, 120);
    QCOMPARE(view->viewCentre(Degrees), highStreet);
    view.press({100, 100});
    view.moveTo({150, 150});
    // While the button is held a locked view still follows the cursor, and releasing it brings the
    // view back.
    QVERIFY(view->viewCentre(Degrees) != highStreet);
    view.release();
    QCOMPARE(view->viewCentre(Degrees), highStreet);
    QVERIFY(changes.isEmpty());
}

void MapViewTest::shiftTogglesTheLock()
{
    const View view;
    const QSignalSpy states(view.widget.get(), SIGNAL(viewLockStateChanged(bool)));
    // Without interactive mode Shift is ignored, which is why the first state recorded below is
    // true.
    QTest::keyClick(view.widget.get(), Qt::Key_Shift);
    QVERIFY(!view->isLocked());

    view->setInteractive(true);
    view->setViewCentre(stationRoad, Degrees);
    QTest::keyClick(view.widget.get(), Qt::Key_A);
    QTest::keyClick(view.widget.get(), Qt::Key_Shift);
    // Zooming out at a corner would move the centre of a free view. Shift has locked this one to
    // the centre it showed, without a call to setLockCentre().
    view.wheel({20, 20}, -120);
    QCOMPARE(view->viewCentre(Degrees), stationRoad);
    QTest::keyClick(view.widget.get(), Qt::Key_Shift);
    QCOMPARE(states, (QList<QVariantList>{{true}, {false}}));
}

void MapViewTest::informationBoxSwallowsPresses()
{
    const View view;
    view->setPinTypeFlags(DevicePin, PinsInert);
    view->setInteractive(true);
    view->setInfoIconVisible(true);
    view.widget->grab();
    const QSignalSpy presses(view.widget.get(), SIGNAL(mousePressed(QMouseEvent *)));
    auto *box = view.widget->findChild<QMessageBox *>();

    // This click hits the icon and opens the box. Neither it nor the click beside the open box may
    // be passed on as mousePressed; after closing, presses count again.
    view.click({25, 25});
    QVERIFY(box->isVisible());
    view.click({200, 200});
    QVERIFY(presses.isEmpty());
    box->close();
    view.click({200, 200});
    QCOMPARE(presses.size(), 1);
}

void MapViewTest::pinsAreInsertedMovedAndDeleted()
{
    const View view;
    // Types outside the known range, here 4 and -1, are refused with id 0.
    QCOMPARE(view->insertPin(highStreet, Degrees, {4, false, {}}, false), 0u);
    QCOMPARE(view->insertPin(highStreet, Degrees, {-1, false, {}}, false), 0u);
    QCOMPARE(view->pinTypeFlags(4), 1);

    QList<CartoType::uint64> ids;
    for (int i = 0; i < 6; ++i)
        ids.append(view->insertPin(highStreet + QPointF(i, i) * 0.01, Degrees, {FirstCustomPin, false, {}}, false));
    QVERIFY(view->updatePin(ids[3], stationRoad, Degrees, {SecondCustomPin, true, "Moved"}, true));
    // An update with an unknown type still returns true but changes nothing, so the pin stays at
    // Station Road and selected.
    QVERIFY(view->updatePin(ids[3], highStreet, Degrees, {4, false, {}}, true));
    QCOMPARE(view->pinPosition(ids[3], Degrees), stationRoad);
    QVERIFY(view.isSelected(stationRoad));

    // The unknown id 999 is skipped and does not make the call fail.
    QVERIFY(view->showObjects(ids + QList<CartoType::uint64>{999}));
    for (const QPointF &pin : view.pins())
        QVERIFY(view.widget->rect().contains(view.pixelOf(pin)));

    QVERIFY(!view->deletePins({}, true));
    QVERIFY(view->deletePins({ids[5], ids[0], ids[1]}, true));
    QCOMPARE(view.pins().size(), 3);
    // Of the three pins left, ids[3] is not listed, yet with false as the second argument it is
    // expected to go too. With true, above, just the listed ones went.
    QVERIFY(view->deletePins({ids[4], ids[2]}, false));
    QVERIFY(view.pins().isEmpty());
    QVERIFY(!view->selectPin(ids[3]) && !view->centreOnPin(ids[3]));
}

void MapViewTest::pressPicksPinsOfThePickableTypes()
{
    place("A", highStreet);
    const View view;
    const CartoType::uint64 addressPin = view->insertPin(stationRoad, Degrees, {AddressPin, false, {}}, false);
    view->setPinTypeFlags(DevicePin, PinsPickable);
    view->setPinTypeFlags(AddressPin, PinsPickable);
    const QSignalSpy devices(PX::getObject<IMapFactory>()->object(),
                             SIGNAL(mapViewDeviceSelected(IMapView *, QString)));
    const QSignalSpy objects(view.widget.get(), SIGNAL(objectSelected(CartoType::uint64)));

    // About 6.4 pixels from the pin still hits it and centres the view on it; 10 pixels, below,
    // misses. The pixel is worked out again for each click because the view has moved.
    view.click(view.pixelOf(highStreet) + QPoint(5, -4));
    QCOMPARE(view->viewCentre(Degrees), highStreet);
    QVERIFY(view.isSelected(highStreet));
    QCOMPARE(devices.last()[1], "A");
    QCOMPARE(devices.last()[0].value<IMapView *>(), view.operator->());
    // A device pin is reported through the factory by device id, while objectSelected carries 0.
    // For an address pin it is the other way round: its id here and an empty device id there.
    QCOMPARE(objects.last()[0].toULongLong(), 0u);

    view.click(view.pixelOf(highStreet) + QPoint(10, 0));
    QVERIFY(!view.isSelected(highStreet));
    QCOMPARE(devices.last()[1], "");

    view->setViewCentre(stationRoad, Degrees);
    view.click(view.pixelOf(stationRoad));
    QCOMPARE(objects.last()[0].toULongLong(), addressPin);
    QCOMPARE(devices.last()[1], "");
}

void MapViewTest::devicePinsFollowTheDatabaseInEveryView()
{
    place("A", highStreet);
    place("B", {});
    const View first;
    // On the heap so that it can be destroyed halfway; later database changes must then reach the
    // two remaining views without touching it.
    auto second = std::make_unique<View>();
    const View third;
    const auto expectEverywhere = [&](const QList<QPointF> &pins) {
        QCOMPARE(first.pins(), pins);
        QCOMPARE(third.pins(), pins);
    };
    expectEverywhere({highStreet});

    // A change of name must not give a pin to a device without a position.
    QVERIFY(PX::getObject<IDevicesDatabase>()->updateField("B", RecordType::Device, nameField, "Still nowhere"));
    // A pin at (0, 0) would not tell its position, so look at the spot.
    first->setViewCentre({}, Degrees);
    QCOMPARE(first.colourAt({}), first.colourAt({0.001, 0.001}));
    first->setViewCentre(highStreet, Degrees);
    // Painting brings the device pins back in line with the area around the new centre.
    first.widget->grab();

    place("A", stationRoad);
    expectEverywhere({stationRoad});
    second.reset();
    place("B", highStreet);
    expectEverywhere({stationRoad, highStreet});
    // Taking the position away removes the pin but leaves the device in the database.
    place("A", {});
    expectEverywhere({highStreet});
    QCOMPARE(first.colourAt({}), first.colourAt({0.001, 0.001}));
}

void MapViewTest::holdsTheDevicePinsOfTheAreaAroundTheView()
{
    constexpr QPointF faraway(10, 50);
    place("town", highStreet);
    place("faraway", faraway);
    const View view;
    const QSignalSpy inserted(view.widget.get(), SIGNAL(deviceInserted(QString)));
    QCOMPARE(view.pins(), QList<QPointF>({highStreet}));

    // The pins follow the view, and a record change outside the area held makes no pin.
    view->setViewCentre(faraway, Degrees);
    view.widget->grab();
    QCOMPARE(view.pins().size(), 1);
    // Compared with a tolerance because the position has been through a conversion.
    QVERIFY(std::abs(view.pins()[0].x() - faraway.x()) < 1e-9);
    place("town", stationRoad);
    QCOMPARE(view.pins().size(), 1);
    view->setViewCentre(highStreet, Degrees);
    view.widget->grab();
    QCOMPARE(view.pins(), QList<QPointF>({stationRoad}));
    // Neither pins that come into the area with the view nor moved devices count as inserted.
    QCOMPARE(inserted.size(), 0);
}

void MapViewTest::currentDeviceIsSelectedAndMarked()
{
    const RadarRig rig;
    const View view;
    view->setViewCentre(highStreet, Degrees);
    view->setCurrentDevice(rig.device());
    place(rig.device()->deviceId(), highStreet);
    QVERIFY(!view.isSelected(highStreet));
    view->setPinTypeFlags(DevicePin, PinsSelectCurrentDevice);
    // The flag is set after the pin was made, so the record is written again with the same
    // position to have the pin updated and selected.
    place(rig.device()->deviceId(), highStreet);
    QVERIFY(view.isSelected(highStreet));

    // A spot 24 pixels below the pin, which interactive mode must darken by more than 40 of 255
    // steps. It is kept in degrees because colourAt() takes those.
    const QPointF tick = view.convert(view.pixelOf(highStreet) + QPoint(0, 24), DisplayPixels, Degrees);
    const int unmarked = view.colourAt(tick).lightness();
    view->setInteractive(true);
    QVERIFY(view.colourAt(tick).lightness() < unmarked - 40);
}

void MapViewTest::followsTheSelectionWhenDevicePinsArePickable()
{
    Selection selection;
    // Registered before the views are made, so that they can find it.
    PX::ApplicationServices::instance()->addObject(&selection);
    const RadarRig rig;
    place(rig.device()->deviceId(), stationRoad);
    const View following;
    const View staying;
    following->setPinTypeFlags(DevicePin, PinsPickable);
    staying->setPinTypeFlags(DevicePin, PinsSelectCurrentDevice);

    selection.selectDevice(rig.device());
    // Clearing the selection must neither move the view nor deselect the pin.
    selection.selectDevice(nullptr);
    QCOMPARE(following->viewCentre(Degrees), stationRoad);
    QVERIFY(following.isSelected(stationRoad));
    QCOMPARE(staying->viewCentre(Degrees), staying->mapExtent(Degrees).center());
}

void MapViewTest::findsAddressesAndPinsThem()
{
    const View view;
    Address address;
    address.building = "2";
    const QList<AddressSummary> found = view->findAddress(address, {}, 5);
    QCOMPARE(found.size(), 5);
    for (const AddressSummary &summary : found) {
        // The leading blank keeps out numbers such as 12 that merely end in 2.
        QVERIFY2(summary.address.contains(" 2, EL"), qPrintable(summary.address));
        QCOMPARE(view->pinPosition(summary.objectId, Degrees), summary.position);
        QCOMPARE(view->pointAddress(summary.position, Degrees), summary.address);
        QVERIFY(view.widget->rect().contains(view.pixelOf(summary.position)));
    }

    // Results handed in are left out but count towards the limit: 5 less the 4 known leaves one,
    // the fifth of the first search.
    const QList<AddressSummary> rest = view->findAddress(address, found.mid(0, 4), 5);
    QCOMPARE(rest.size(), 1);
    QCOMPARE(rest[0].address, found[4].address);
    // Five pins from the first search and one from the second, although both mark the same fifth
    // address.
    QCOMPARE(view.pins().size(), 6);
}

WORKBENCH_TEST_MAIN(MapViewTest)
#include "mapviewtest.moc"
