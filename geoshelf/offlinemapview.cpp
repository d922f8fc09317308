/*
 * Shows the map in a widget, lets the user drag, zoom and lock it, and keeps pins for devices and
 * found addresses. The constructor opens the map and creates the framework; if that fails,
 * isInitialised() is false and the view is not to be used. Events change the viewport and ask for
 * a repaint, and painting first brings the device pins in line with the area shown. While the view
 * is locked, a drag or a wheel zoom ends at the lock centre again. devicePins ties device ids to
 * pin ids and has to change together with pins.
 */
#include "offlinemapview.h"

#include "informationmessagebox.h"
#include "interfaces/idevice.h"
#include "interfaces/idevicemanager.h"
#include "interfaces/idevicesdatabase.h"
#include "logging.h"
#include "mapdamage.h"
#include "mapdecorations.h"
#include "mapsettings.h"
#include "pins.h"
#include "platform/plexium/applicationservices.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <numbers>

using namespace IMapViewTypes;
using CartoType::TCoordType;
using enum CartoType::TCoordType;

namespace {

// A factor on the scale that the framework starts with: 1024 is ten doublings.
constexpr double startingZoom = 1024;
/// The kit draws this much more than the widget shows, to the right and below.
constexpr QSize overscan(10, 10);
constexpr int fittingMargin = 0;
constexpr int smallestFittedSpan = 16384;
/// A view holds the device pins of the area around it, which is this many times as wide and high as the view.
constexpr double heldAreaFactor = 3;
/// Beyond this many devices in that area, the others are left out.
constexpr int maxDevicePins = 5000;

QRectF toExtent(const std::optional<QRectF> &corners)
{
    // The corners are swapped so that top() is the larger y, as north is on a map: a rectangle
    // from y 50 to 51 comes back with top 51, bottom 50 and height -1. isEmpty() is therefore true
    // for it until it is normalized. A failed conversion gives a null rectangle.
    return corners ? QRectF(corners->bottomLeft(), corners->topRight()) : QRectF();
}

bool isAt(const AddressSummary &summary, const QPointF &position)
{
    // Leaves room for rounding in the conversion to degrees; places 0.000001 degrees apart still
    // count as different.
    constexpr double tolerance = 1e-12;
    const QPointF difference = summary.position - position;
    return std::abs(difference.x()) <= tolerance && std::abs(difference.y()) <= tolerance;
}

} // namespace

struct OfflineMapView::Private {
    mapkit::Viewport &view() const { return framework->view(); }
    // True when at least one of the flags is set, so a combination asks for either.
    bool hasFlag(int pinType, int flags) const { return q->pinTypeFlags(pinType) & flags; }
    void repaintIf(bool wanted) const;
    void showIdleCursor() const { q->setCursor(interactive ? Qt::OpenHandCursor : Qt::ArrowCursor); }
    void returnToLockCentre() const;

    bool insertDevicePin(const DeviceRecord &record, bool repaint = true);
    bool removeDevicePin(const QString &deviceId);
    /// Holds the pins of the devices in the area around the view, unless that area is held already.
    void holdDevicesAround(bool announce);
    bool isHeld(const DeviceRecord &record) const;
    void pickPins(const QPoint &press);
    Pins::Id pick(const QPoint &press, int pinType);

    OfflineMapView *q = nullptr;
    std::unique_ptr<mapkit::Framework> framework;
    // Built on the framework, so it is declared after it and destroyed before it. Empty when the
    // framework could not be created.
    std::optional<Pins> pins;
    /// By pin type; empty until flags are set.
    QHash<int, int> pinFlags;
    // Pin ids by device id. An id of 0 is not stored, so value() gives 0 for a device without a
    // pin.
    QHash<QString, Pins::Id> devicePins;
    /// In degrees: where the devices are that have pins.
    QRectF heldArea;
    // Empty when there is no current device. The pin of this device is kept even outside the held
    // area.
    QString currentDeviceId;

    // True from a left press until the release; the map is then painted as panning.
    bool dragging = false;
    // A locked view can still be dragged, but goes back to lockCentre when the button is released.
    bool locked = false;
    bool interactive = false;
    bool lockIconVisible = false;
    bool infoIconVisible = false;
    /// In degrees.
    QPointF lockCentre;
    // In the widget's pixels: where the last press or drag step was, from which the next step is
    // measured.
    QPoint lastMousePosition;

    MapDecorations decorations;
    InformationMessageBox *informationBox = nullptr;
};

void OfflineMapView::Private::repaintIf(bool wanted) const
{
    if (wanted)
        q->update();
}

void OfflineMapView::Private::returnToLockCentre() const
{
    if (locked && !lockCentre.isNull())
        view().centreOn(lockCentre, Degrees);
}

OfflineMapView::OfflineMapView(mapkit::FrameworkParameters parameters, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    // Set first, because the methods of Private reach the widget through it, some of them during
    // this constructor.
    d->q = this;
    setAccessibleName(tr("Map"));
    // The map covers the whole view, so a drag step copies its pixels once, without clearing them first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    d->informationBox = new InformationMessageBox(this);

    parameters.mapData = mapkit::MapData::open(parameters.mapFileName);
    // Installed before the framework gets the map, so that damage found while it is created is
    // reported too.
    if (parameters.mapData)
        geoshelf::tellOfDamage(*parameters.mapData, parameters.mapFileName, this);
    parameters.viewSize = size();
    parameters.quickPanning = true;
    d->framework = mapkit::Framework::create(parameters);
    if (!d->framework)
        return;
    d->pins.emplace(*d->framework);

    zoomBy(startingZoom);
    const QPointF stored = geoshelf::startingPoint().position;
    // Without a stored starting point the view begins at the middle of the map.
    d->lockCentre = stored.isNull() ? mapExtent(Degrees).center() : stored;
    setViewCentre(d->lockCentre, Degrees);

    if (auto *manager = PX::getObject<IDeviceManager>()) {
        // The signal is named by text, so a signature that does not match shows up at run time,
        // when the connection fails, and not when compiling.
        connect(manager->object(), SIGNAL(selectionChanged(IDevice *, IDevice *)), this,
                SLOT(onDeviceManagerSelectionChanged(IDevice *, IDevice *)));
    }
    if (auto *database = PX::getObject<IDevicesDatabase>()) {
        // Needs the centre set above, since the area is taken around what the view shows.
        d->holdDevicesAround(true);
        connect(database->object(), SIGNAL(deviceRecordChanged(QString &)), this,
                SLOT(onDeviceRecordChanged(QString &)));
    }
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a pressed button are needed to change the cursor over the information icon.
    setMouseTracking(true);
}

OfflineMapView::~OfflineMapView() = default;

bool OfflineMapView::isInitialised() const
{
    return d->framework != nullptr;
}

// The view

bool OfflineMapView::convertCoords(QPointF &point, TCoordType from, TCoordType to)
{
    if (from == to)
        return true;
    const auto converted = d->view().convert(point, from, to);
    // When the conversion fails the point keeps its old value and the result is false.
    point = converted.value_or(point);
    return converted.has_value();
}

// Does not ask for a repaint; wheelEvent() does that after its further steps.
bool OfflineMapView::zoomBy(double factor)
{
    return d->view().zoom(factor);
}

bool OfflineMapView::setViewCentre(const QPointF &point, TCoordType type)
{
    const bool centred = d->view().centreOn(point, type);
    d->repaintIf(centred);
    return centred;
}

bool OfflineMapView::setLockCentre(const QPointF &point, TCoordType type)
{
    if (!setViewCentre(point, type))
        return false;
    // The lock centre is kept in degrees. For a point of another type it is read back from the
    // view, which has just moved there.
    d->lockCentre = type == Degrees ? point : viewCentre(Degrees);
    const QRectF extent = viewExtent(type);
    if (extent.isNull())
        return false;
    emit viewChanged(extent, type);
    return true;
}

QRectF OfflineMapView::mapExtent(TCoordType type)
{
    return toExtent(d->view().convert(d->framework->mapData().extent(), MapUnits, type));
}

QRectF OfflineMapView::viewExtent(TCoordType type)
{
    return toExtent(d->view().rectangle(type));
}

QPointF OfflineMapView::viewCentre(TCoordType type)
{
    return viewExtent(type).center();
}

void OfflineMapView::setLockIconVisible(bool visible)
{
    d->lockIconVisible = visible;
    update();
}

void OfflineMapView::setInfoIconVisible(bool visible)
{
    d->infoIconVisible = visible;
    update();
}

// Changes the state and the icon, but neither moves the view nor emits viewLockStateChanged;
// keyPressEvent() sets the centre and emits.
void OfflineMapView::setLocked(bool locked)
{
    d->locked = locked;
    update();
}

void OfflineMapView::setInteractive(bool interactive)
{
    d->interactive = interactive;
    update();
}

bool OfflineMapView::isLockIconVisible() const
{
    return d->lockIconVisible;
}

bool OfflineMapView::isInfoIconVisible() const
{
    return d->infoIconVisible;
}

bool OfflineMapView::isLocked() const
{
    return d->locked;
}

bool OfflineMapView::isInteractive() const
{
    return d->interactive;
}

// Addresses

QList<AddressSummary> OfflineMapView::findAddress(const Address &address, const QList<AddressSummary> &exclude,
                                                  int maxResults)
{
    // The fields are passed by position, so their order matters.
    const auto found = d->framework->mapData().findAddress({address.building, address.pointOfInterest, address.street,
                                                            address.suburb, address.city, address.extra, address.county,
                                                            address.state, address.country, address.postcode},
                                                           maxResults);
    if (!found)
        return {};

    QList<AddressSummary> summaries;
    for (const QPointF &centre : *found) {
        // The copy in degrees serves the comparison and the summary, while the pin is placed with
        // the original map units.
        QPointF position = centre;
        if (!convertCoords(position, MapUnits, Degrees))
            continue;
        // Compared by place and not by id, because each search places new pins with ids of their
        // own.
        const auto excluded = std::ranges::find_if(exclude, [&](const auto &other) { return isAt(other, position); });
        if (excluded != exclude.end()) {
            qCDebug(geoshelfLog) << "excluded " << excluded->objectId << excluded->position;
            continue;
        }
        const Pins::Id id = insertPin(centre, MapUnits, {AddressPin, false, {}}, false);
        qCDebug(geoshelfLog) << id << " INSERTING AT " << position;
        // When a pin cannot be placed, the results so far are returned and the view stays where it
        // is.
        if (id == 0)
            return summaries;
        summaries.append({id, objectAddress(id), position});
    }
    // Fitted to the places found, including those left out by exclude.
    d->view().fit(*found, fittingMargin, smallestFittedSpan);
    update();
    return summaries;
}

QString OfflineMapView::objectAddress(CartoType::uint64 id)
{
    // The id is that of a pin; an unknown one gives an empty text.
    const auto centre = d->pins->centre(id);
    return centre ? pointAddress(*centre, MapUnits) : QString();
}

QString OfflineMapView::pointAddress(const QPointF &point, TCoordType type)
{
    const auto mapPoint = d->view().convert(point, type, MapUnits);
    return mapPoint ? d->framework->mapData().addressAt(*mapPoint).value_or(QString()) : QString();
}

// Pins

CartoType::uint64 OfflineMapView::insertPin(const QPointF &point, TCoordType type, const PinInfo &info, bool repaint)
{
    // update() just schedules the paint, so the pin placed on the next line is there when it runs.
    d->repaintIf(repaint);
    return Pins::isType(info.type) ? d->pins->place(0, point, type, info) : 0;
}

bool OfflineMapView::updatePin(CartoType::uint64 &id, const QPointF &point, TCoordType type, const PinInfo &info,
                               bool repaint)
{
    if (Pins::isType(info.type)) {
        // The pin may come back under another id, which is why id is passed by reference. When
        // placing fails, the caller's id is unchanged.
        const Pins::Id placed = d->pins->place(id, point, type, info);
        if (placed == 0)
            return false;
        id = placed;
    }
    d->repaintIf(repaint);
    return true;
}

bool OfflineMapView::selectPin(CartoType::uint64 &id)
{
    const bool found = d->pins->setSelected(id, true);
    d->repaintIf(found);
    return found;
}

bool OfflineMapView::deselectPin(CartoType::uint64 &id, bool repaint)
{
    const bool found = d->pins->setSelected(id, false);
    d->repaintIf(found && repaint);
    return found;
}

bool OfflineMapView::deselectPins(int pinType)
{
    d->pins->deselectAll(pinType);
    update();
    return true;
}

bool OfflineMapView::selectAndCentrePin(CartoType::uint64 &id)
{
    return selectPin(id) && centreOnPin(id);
}

bool OfflineMapView::deletePins(const QList<CartoType::uint64> &ids, bool inRuns)
{
    // Also keeps an empty list from minmax, which needs at least one element.
    if (ids.isEmpty())
        return false;
    if (inRuns) {
        for (const Pins::Id id : ids)
            d->pins->remove(id, id);
    } else {
        // The smallest and the largest id become the ends of one range: {3, 9, 5} gives remove(3,
        // 9). With inRuns each id is removed by itself.
        const auto [first, last] = std::ranges::minmax(ids);
        d->pins->remove(first, last);
    }
    update();
    return true;
}

bool OfflineMapView::showObjects(const QList<CartoType::uint64> &ids)
{
    QPolygonF centres;
    for (const Pins::Id id : ids) {
        // Ids without a pin are left out of the fit.
        if (const auto centre = d->pins->centre(id))
            centres.append(*centre);
    }
    d->view().fit(centres, fittingMargin, smallestFittedSpan);
    update();
    return true;
}

bool OfflineMapView::centreOnPin(CartoType::uint64 id)
{
    const QPointF centre = pinPosition(id, MapUnits);
    return !centre.isNull() && setViewCentre(centre, MapUnits);
}

QPointF OfflineMapView::pinPosition(CartoType::uint64 id, TCoordType type)
{
    // A null point stands for a pin that does not exist or a position that cannot be converted;
    // callers test for it.
    QPointF position = d->pins->centre(id).value_or(QPointF());
    return !position.isNull() && convertCoords(position, MapUnits, type) ? position : QPointF();
}

void OfflineMapView::setPinTypeFlags(int pinType, int flags)
{
    if (Pins::isType(pinType))
        d->pinFlags.insert(pinType, flags);
    update();
}

int OfflineMapView::pinTypeFlags(int pinType) const
{
    constexpr int flagsOfUnknownType = 1;
    // A known type whose flags were not set gives 0, so hasFlag() is false for it.
    return Pins::isType(pinType) ? d->pinFlags.value(pinType) : flagsOfUnknownType;
}

void OfflineMapView::Private::pickPins(const QPoint &press)
{
    // The signal is sent even when no device pin was hit: key() then finds no entry and gives an
    // empty device id.
    if (hasFlag(DevicePin, PinsPickable))
        emit q->deviceSelected(devicePins.key(pick(press, DevicePin)));
    if (hasFlag(AddressPin, PinsPickable))
        emit q->objectSelected(pick(press, AddressPin));
}

Pins::Id OfflineMapView::Private::pick(const QPoint &press, int pinType)
{
    // Deselecting first leaves at most one pin of the type selected. The hit is looked up before
    // the centring, which moves the map under the pressed point.
    q->deselectPins(pinType);
    Pins::Id id = pins->at(press, pinType);
    q->selectAndCentrePin(id);
    return id;
}

// Device pins

void OfflineMapView::setCurrentDevice(IDevice *device)
{
    d->currentDeviceId = device ? device->deviceId() : QString();
}

bool OfflineMapView::Private::insertDevicePin(const DeviceRecord &record, bool repaint)
{
    // The old pin goes first, so a device has at most one, and a device that lost its position
    // keeps none.
    removeDevicePin(record.id);
    if (!hasPosition(record))
        return false;
    const bool selected = record.id == currentDeviceId && hasFlag(DevicePin, PinsPickable | PinsSelectCurrentDevice);
    // Longitude is x and latitude is y. A repaint is left out when this is called while painting.
    const Pins::Id id =
        q->insertPin({record.longitude, record.latitude}, Degrees, {DevicePin, selected, record.name}, repaint);
    if (id != 0)
        devicePins.insert(record.id, id);
    return id != 0;
}

bool OfflineMapView::Private::removeDevicePin(const QString &deviceId)
{
    // Without a pin the result is false and nothing is deleted. take() drops the entry as it hands
    // over the id, so no stale id remains.
    return devicePins.contains(deviceId) && q->deletePins({devicePins.take(deviceId)}, true);
}

bool OfflineMapView::Private::isHeld(const DeviceRecord &record) const
{
    // Before an area has been read the rectangle is null and contains nothing.
    return heldArea.contains(QPointF(record.longitude, record.latitude));
}

void OfflineMapView::Private::holdDevicesAround(bool announce)
{
    auto *database = PX::getObject<IDevicesDatabase>();
    // Normalized, because viewExtent() has the larger y on top and would count as empty below.
    const QRectF shown = q->viewExtent(Degrees).normalized();
    if (!database || shown.isEmpty())
        return;
    // The area is read again when the view leaves it, or when it has become much larger than the view.
    const bool zoomedIn = heldArea.width() > heldAreaFactor * heldAreaFactor * shown.width();
    // The limit is 3 * 3 = 9 times the view's width: an area read for a view 1 degree wide is 3
    // degrees wide, and is read again once the view is narrower than a third of a degree.
    if (heldArea.contains(shown) && !zoomedIn)
        return;

    // A view of 2 by 1 degrees gets margins of 2 and 1 on each side, which makes an area of 6 by
    // 3, cut off at the limits of longitude and latitude.
    const QSizeF margin = shown.size() * (heldAreaFactor - 1) / 2;
    heldArea = shown.adjusted(-margin.width(), -margin.height(), margin.width(), margin.height())
                   .intersected(QRectF(QPointF(-180, -90), QPointF(180, 90)));
    // The devices of this reading; pins of others are removed below.
    QSet<QString> held;
    for (const DeviceRecord &record : database->devicesInArea(heldArea, maxDevicePins)) {
        held.insert(record.id);
        // Pins of devices held already follow their records through their changes.
        if (record.valid && !devicePins.value(record.id) && insertDevicePin(record, false) && announce)
            emit q->deviceInserted(record.id);
    }
    for (auto pin = devicePins.begin(); pin != devicePins.end();) {
        if (held.contains(pin.key()) || pin.key() == currentDeviceId) {
            ++pin;
            continue;
        }
        // Removed directly, because deletePins() would ask for another repaint and this also runs
        // inside paintEvent(). erase() returns the next entry, so the iterator is not advanced
        // here.
        pins->remove(*pin, *pin);
        pin = devicePins.erase(pin);
    }
}

void OfflineMapView::onDeviceRecordChanged(QString &deviceId)
{
    auto *database = PX::getObject<IDevicesDatabase>();
    const DeviceRecord record = database ? database->device(deviceId) : DeviceRecord();
    // An invalid record changes nothing, so a pin that is there stays.
    if (!record.valid)
        return;
    // A change is handled as a deletion and an insertion, so a device that moves within the area
    // gives both signals, and one that leaves it gives just deviceDeleted.
    if (d->removeDevicePin(deviceId))
        emit deviceDeleted(deviceId);
    if (d->isHeld(record) && d->insertDevicePin(record))
        emit deviceInserted(deviceId);
}

void OfflineMapView::onOtherMapViewDeviceInserted(const QString &deviceId)
{
    auto *database = PX::getObject<IDevicesDatabase>();
    const DeviceRecord record = database ? database->device(deviceId) : DeviceRecord();
    // Each view tests its own area, so a device may have a pin in one view and none in another.
    if (d->isHeld(record))
        d->insertDevicePin(record);
}

void OfflineMapView::onOtherMapViewDeviceDeleted(const QString &deviceId)
{
    d->removeDevicePin(deviceId);
}

void OfflineMapView::onDeviceManagerSelectionChanged(IDevice *, IDevice *current)
{
    // A device outside the area held gets its pin, and brings the view to it.
    auto *database = PX::getObject<IDevicesDatabase>();
    if (current && database && !d->devicePins.value(current->deviceId()) && d->hasFlag(DevicePin, PinsPickable))
        d->insertDevicePin(database->device(current->deviceId()), false);
    Pins::Id id = current ? d->devicePins.value(current->deviceId()) : 0;
    // The id is still 0 when the device has no position; the pins then keep their selection and
    // the view stays.
    if (id == 0 || !d->hasFlag(DevicePin, PinsPickable))
        return;
    deselectPins(DevicePin);
    selectAndCentrePin(id);
}

// Events

void OfflineMapView::paintEvent(QPaintEvent *)
{
    using Motion = mapkit::Framework::Motion;
    // Done here because a pan, a zoom or a resize leads to a paint, so the event handlers need not
    // see to the pins. It must come before the map is painted.
    d->holdDevicesAround(false);
    QPainter painter(this);
    // The widget counts as opaque, so Qt does not clear it; without the fill, old pixels would
    // remain when the map cannot be painted.
    if (!d->framework->paint(painter, d->dragging ? Motion::Panning : Motion::AtRest))
        painter.fillRect(rect(), palette().window());

    // Without a current device, or without a pin for it, the id is 0 and the point null, and no
    // marker is drawn.
    const QPointF currentPin = pinPosition(d->devicePins.value(d->currentDeviceId), DisplayPixels);
    if (d->interactive && !currentPin.isNull())
        d->decorations.drawMarker(painter, currentPin);
    if (d->lockIconVisible)
        d->decorations.drawLock(painter, d->locked, height());
    if (d->infoIconVisible)
        d->decorations.drawInformation(painter);
}

void OfflineMapView::resizeEvent(QResizeEvent *event)
{
    if (event->size().isEmpty())
        return;
    // A widget of 800 by 600 gets a viewport of 810 by 610.
    d->view().resize(event->size() + overscan);
}

bool OfflineMapView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const QPoint point = static_cast<QHelpEvent *>(event)->pos();
    QString tip;
    if (d->decorations.isOnInformation(point))
        tip = tr("How to move the map and place the radar");
    else if (d->lockIconVisible && d->decorations.isOnLock(point))
        tip = d->locked ? tr("The map is locked. Press Shift to unlock it.")
                        : tr("The map is unlocked. Press Shift to lock it.");
    // Away from the icons a tip that is still showing is taken down.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, this);
    return true;
}

void OfflineMapView::mousePressEvent(QMouseEvent *event)
{
    if (d->informationBox->isVisible())
        return;
    const bool left = event->button() == Qt::LeftButton;
    setCursor(d->interactive && left ? Qt::ClosedHandCursor : Qt::ArrowCursor);

    // Until flags have been set for some pin type, a left press neither picks a pin nor starts a
    // drag.
    if (left && !d->pinFlags.isEmpty()) {
        if (d->interactive && d->decorations.isOnInformation(event->pos())) {
            d->informationBox->show();
            // A press that opens the box starts no drag and is not signalled.
            return;
        }
        d->pickPins(event->pos());
        d->dragging = true;
        d->lastMousePosition = event->pos();
    }
    emit mousePressed(event);
}

void OfflineMapView::mouseMoveEvent(QMouseEvent *event)
{
    // A message that opens while the button is down keeps the release from the view.
    if (d->dragging && !event->buttons().testFlag(Qt::LeftButton)) {
        QMouseEvent release(QEvent::MouseButtonRelease, d->lastMousePosition, Qt::LeftButton, event->buttons(),
                            event->modifiers());
        // Ends the drag just as a real release would, with the return to the lock centre and the
        // mouseReleased signal. The move then goes on below as one without a drag.
        mouseReleaseEvent(&release);
    }
    if (!d->dragging) {
        if (d->decorations.isOnInformation(event->pos()))
            setCursor(Qt::ArrowCursor);
        else
            d->showIdleCursor();
        return;
    }
    // exchange() stores the new position and gives the old one. A move from (100, 50) to (110, 50)
    // pans by (-10, 0), so the map follows the pointer.
    d->view().pan(std::exchange(d->lastMousePosition, event->pos()) - event->pos());
    update();
    const QRectF extent = viewExtent(Degrees);
    // A locked view sends no change, as it goes back when the button is released.
    if (!d->locked && !extent.isNull())
        emit viewChanged(extent, Degrees);
}

void OfflineMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        d->returnToLockCentre();
        d->dragging = false;
        d->showIdleCursor();
        update();
    }
    emit mouseReleased(event);
}

void OfflineMapView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // A notch is 120, so a delta of 240 gives two steps and a zoom of 2. A touchpad's delta of 30
    // rounds down to 0 notches and counts as one step in its direction.
    const int notches = delta / QWheelEvent::DefaultDeltasPerStep;
    const int steps = notches != 0 ? notches : delta / std::abs(delta);

    // Read before the zoom, so that the same place can be put back under the cursor afterwards; a
    // locked view then returns to its centre instead.
    const QPointF underCursor = d->view().toMap(event->position());
    if (!zoomBy(std::pow(std::numbers::sqrt2, steps)))
        return;
    d->view().pan(underCursor, MapUnits, event->position(), DisplayPixels);
    d->returnToLockCentre();
    update();
}

void OfflineMapView::keyPressEvent(QKeyEvent *event)
{
    const QRectF extent = viewExtent(Degrees);
    // A key that is not used here is ignored, which passes it on to the parent widget.
    if (event->key() != Qt::Key_Shift || !d->interactive || extent.isNull()) {
        event->ignore();
        return;
    }
    setLocked(!d->locked);
    // Taken anew at each change, so locking holds the place now shown and not an earlier centre.
    d->lockCentre = extent.center();
    emit viewLockStateChanged(d->locked);
}

void OfflineMapView::enterEvent(QEvent *)
{
    d->showIdleCursor();
}

void OfflineMapView::leaveEvent(QEvent *)
{
    setCursor(Qt::ArrowCursor);
}
