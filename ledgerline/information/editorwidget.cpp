/*
 * Edits a device's record in a form with an embedded map. Finished text edits arrive in
 * onEditingFinished() and moves of the map in storePosition(); both lead to write(), which updates
 * one column and then the remembered text. Failures end in refuse(), which puts the remembered
 * texts back. Map and coordinate fields follow each other: a typed coordinate centres the map with
 * its signals blocked, and a moved map fills in the fields.
 */
#include "editorwidget.h"
#include "ui_editorwidget.h"

#include "interfaces/embeddedmap.h"
#include "interfaces/idevice.h"
#include "interfaces/idevicesdatabase.h"
#include "interfaces/notice.h"
#include "ledgerline/busyactivity.h"
#include "ledgerline/logging.h"
#include "platform/plexium/applicationservices.h"
#include "position.h"

#include <QMouseEvent>

namespace ledgerline {

namespace {

constexpr auto degrees = CartoType::TCoordType::Degrees;

// Ties a line edit to its database column. The edit's text differs from the stored one only while
// a change is waiting to be written or refused.
struct Field {
    QString column;
    /// The text of what the record holds.
    QString stored;
};

} // namespace

struct EditorWidget::Private {
    static BusyActivity startActivity() { return {tr("Device Information"), tr("Updating")}; }

    void showRecord(const DeviceRecord &record);
    void showPosition(const QPointF &position);
    void centreMap(const QPointF &position);
    void centreMapOnStoredPosition();

    void onEditingFinished(QLineEdit *edit);
    void storeCoordinate(QLineEdit *edit);
    void storePosition();
    bool write(QLineEdit *edit);
    /// Takes the form back to what is stored, and tells the user why.
    void refuse(const QString &reason);

    Ui::EditorWidget ui;
    IDevicesDatabase *database = PX::getObject<IDevicesDatabase>();
    IDevice *device = nullptr;
    // Null when no map could be made or the widget is no IMapView; the form then works with its
    // text fields alone.
    IMapView *mapView = nullptr;
    QMap<QLineEdit *, Field> fields;
    bool leftButtonDown = false;
    /// The user has moved the map since the position was last stored.
    bool viewMoved = false;
};

void EditorWidget::Private::showRecord(const DeviceRecord &record)
{
    ui.id->setText(record.id);
    // A record that is not valid gives empty coordinates, not a formatted zero that would look
    // like a stored position.
    fields = {
        {ui.name, {nameField, record.name}},
        {ui.location, {locationField, record.location}},
        {ui.latitude, {latitudeField, record.valid ? formatDegrees(record.latitude) : QString()}},
        {ui.longitude, {longitudeField, record.valid ? formatDegrees(record.longitude) : QString()}},
        {ui.advancingLane, {advancingLaneField, record.advancing_lane}},
        {ui.recedingLane, {recedingLaneField, record.receding_lane}},
    };
    for (QLineEdit *edit : fields.keys())
        edit->setText(fields[edit].stored);
}

// Points carry the longitude in x and the latitude in y. Setting a text from code does not emit
// editingFinished, so this alone stores nothing.
void EditorWidget::Private::showPosition(const QPointF &position)
{
    ui.latitude->setText(formatDegrees(position.y()));
    ui.longitude->setText(formatDegrees(position.x()));
}

void EditorWidget::Private::centreMap(const QPointF &position)
{
    if (!mapView)
        return;
    // The view would report this as a move, and its idea of the centre would replace the position.
    const QSignalBlocker blocker(mapView->object());
    mapView->setLockCentre(position, degrees);
}

void EditorWidget::Private::centreMapOnStoredPosition()
{
    // Empty texts convert to 0, so a device without a position gives (0, 0), which isNull()
    // reports, and the map keeps its present centre. A stored latitude of 51.5 with longitude 0
    // gives (0, 51.5), which is not null and is used.
    const QPointF position(fields[ui.longitude].stored.toDouble(), fields[ui.latitude].stored.toDouble());
    if (mapView)
        centreMap(position.isNull() ? mapView->mapExtent(degrees).center() : position);
}

void EditorWidget::Private::onEditingFinished(QLineEdit *edit)
{
    // The signal also comes when the focus leaves an untouched field, and then there is nothing to
    // write.
    if (edit->text() == fields[edit].stored)
        return;
    const BusyActivity activity = startActivity();
    if (edit == ui.latitude || edit == ui.longitude)
        storeCoordinate(edit);
    else
        write(edit);
}

void EditorWidget::Private::storeCoordinate(QLineEdit *edit)
{
    const bool isLatitude = edit == ui.latitude;
    const int limit = isLatitude ? latitudeLimit : longitudeLimit;
    const auto value = parseDegrees(edit->text(), limit);
    if (!value) {
        const QString text = isLatitude ? tr("The latitude must be a number from -%1 to %1.")
                                        : tr("The longitude must be a number from -%1 to %1.");
        // arg() replaces both places marked %1, so a limit of 90 reads "from -90 to 90".
        refuse(text.arg(limit));
        return;
    }
    // write() takes its value from the edit, so the text is brought into the form's own format
    // first.
    edit->setText(formatDegrees(*value));
    if (write(edit))
        centreMapOnStoredPosition();
}

void EditorWidget::Private::storePosition()
{
    // Cleared before the checks, so that a refused position is not tried again at the next release
    // of the button.
    viewMoved = false;
    // Both coordinates are checked before either is written, so that an invalid one cannot leave
    // half a new position in the database.
    if (!parsePosition(ui.latitude->text(), ui.longitude->text())) {
        refuse(tr("The position is out of range."));
        return;
    }
    const BusyActivity activity = startActivity();
    // Listeners hear of the move once, when both columns hold it.
    QSignalBlocker blocker(database->object());
    // After a failure refuse() has already put both fields back, so the longitude is not tried.
    if (write(ui.latitude)) {
        blocker.unblock();
        write(ui.longitude);
    }
}

bool EditorWidget::Private::write(QLineEdit *edit)
{
    if (!device)
        return false;
    // A reference, since the new stored text must land in the map's own entry. It is set only
    // after both checks below, because refuse() falls back on it.
    Field &field = fields[edit];
    if (!database->updateField(device->deviceId(), RecordType::Device, field.column, edit->text())) {
        refuse(database->lastError());
        return false;
    }
    // Updating a row that is not there succeeds, as after a change of database with the radar attached.
    if (!database->deviceFor(device).valid) {
        refuse(tr("The database has no record of this device. Reconnect the device to add one."));
        return false;
    }
    field.stored = edit->text();
    return true;
}

void EditorWidget::Private::refuse(const QString &reason)
{
    // Every field goes back, not only the refused one, because a move of the map changes two of
    // them at once.
    for (QLineEdit *edit : fields.keys())
        edit->setText(fields[edit].stored);
    centreMapOnStoredPosition();

    showNotice(QMessageBox::Warning, tr("Device Information"), tr("The change was not saved.\n%1").arg(reason));
}

EditorWidget::EditorWidget(IDevice *device, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->device = device;
    d->ui.setupUi(this);
    // Needs the layout that setupUi() makes, and must come before the map is centred below.
    embedMap();
    // The splitter scales the sizes to the room it has, so two equal huge ones give both parts the
    // same share.
    d->ui.splitter->setSizes({INT_MAX, INT_MAX});

    const DeviceRecord record = d->database->deviceFor(device);
    // Fills the fields map, which the connections below and the centring of the map both rely on.
    d->showRecord(record);
    for (QLineEdit *edit : d->fields.keys())
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { d->onEditingFinished(edit); });

    if (!d->mapView)
        return;
    // The map's signals are connected by now, but centreMap() blocks them, so this stores nothing.
    d->centreMapOnStoredPosition();
    // The view selects the device's pin when its record is written. Nothing is lost if writing the same value fails.
    // A record that could not be read is left alone, since it may well hold a position.
    if (hasPosition(record))
        d->database->updateField(record.id, RecordType::Device, longitudeField, record.longitude);
    else if (record.valid)
        setPosition(d->mapView->mapExtent(degrees).center());
}

EditorWidget::~EditorWidget()
{
    // A field that has the focus loses it after the private part has gone.
    for (QLineEdit *edit : d->fields.keys())
        edit->disconnect(this);
}

void EditorWidget::setPosition(const QPointF &position)
{
    d->centreMap(position);
    // Must come before storePosition(), which reads the position from the edits and not from an
    // argument.
    d->showPosition(position);
    d->storePosition();
}

void EditorWidget::embedMap()
{
    QWidget *map = createEmbeddedMap();
    if (!map)
        return;
    d->ui.mapLayout->insertWidget(0, map);

    // A widget without the interface stays in the layout but is not connected or used any further.
    d->mapView = qobject_cast<IMapView *>(map);
    if (!d->mapView)
        return;
    d->mapView->setPinTypeFlags(IMapViewTypes::DevicePin, IMapViewTypes::PinsSelectCurrentDevice);
    d->mapView->setPinTypeFlags(IMapViewTypes::FirstCustomPin, IMapViewTypes::PinsInert);
    d->mapView->setInteractive(true);
    d->mapView->setLocked(true);
    d->mapView->setLockIconVisible(true);
    d->mapView->setInfoIconVisible(true);
    d->mapView->setCurrentDevice(d->device);

    // The map is known here only as a QWidget, so its signals are named as text, and a signature
    // that does not match shows up only at run time.
    connect(map, SIGNAL(viewChanged(QRectF, CartoType::TCoordType)), this,
            SLOT(onMapViewChanged(QRectF, CartoType::TCoordType)));
    connect(map, SIGNAL(mousePressed(QMouseEvent *)), this, SLOT(onMapViewMousePressed(QMouseEvent *)));
    connect(map, SIGNAL(mouseReleased(QMouseEvent *)), this, SLOT(onMapViewMouseReleased(QMouseEvent *)));
    connect(map, SIGNAL(viewLockStateChanged(bool)), this, SLOT(onMapViewLockStateChanged(bool)));
    // The connection was made after setLocked(), so the coordinate fields are brought into line
    // with the starting state by hand.
    onMapViewLockStateChanged(d->mapView->isLocked());
}

// Coordinates can be typed only while the view is unlocked.
void EditorWidget::onMapViewLockStateChanged(bool locked)
{
    d->ui.latitude->setEnabled(!locked);
    d->ui.longitude->setEnabled(!locked);
}

void EditorWidget::onMapViewChanged(QRectF view, CartoType::TCoordType coordType)
{
    // The fields hold degrees, so a view reported in other units is ignored.
    if (coordType != degrees)
        return;
    d->viewMoved = true;
    d->showPosition(view.center());
    // During a drag the fields just follow the map, and storing waits for the button's release. A
    // change with the button up, such as a zoom, has no release to wait for and is stored at once.
    if (!d->leftButtonDown) {
        qCDebug(ledgerlineLog) << "zoom";
        d->storePosition();
    }
}

void EditorWidget::onMapViewMousePressed(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        d->leftButtonDown = true;
}

void EditorWidget::onMapViewMouseReleased(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    d->leftButtonDown = false;
    // A plain click moves nothing, leaves the flag false and so writes nothing.
    if (d->viewMoved)
        d->storePosition();
}

} // namespace ledgerline
