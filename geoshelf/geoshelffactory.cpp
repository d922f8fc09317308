/*
 * Builds map views from one shared set of parameters and passes device pin changes between them.
 * The constructor prepares the engine, the map and the style sheet once. Each view is listed until
 * it is destroyed, and its signals come back here: a selection is sent on together with its view,
 * while an insertion or deletion goes to the other views.
 */
#include "geoshelffactory.h"

#include "interfaces/componentid.h"
#include "logging.h"
#include "mapsettings.h"
#include "offlinemapview.h"
#include "platform/mapkit/framework.h"

static std::shared_ptr<mapkit::Engine> createEngine(const QString &fontFolder)
{
    auto engine = mapkit::Engine::create(fontFolder + "/DejaVuSans.ttf");
    // The first font decides whether there is an engine; the others are added to it without a look
    // at the outcome.
    if (!engine)
        return nullptr;
    for (const char *font :
         {"DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Italic.ttf", "DroidSansFallback.ttf"})
        engine->addFont(fontFolder + '/' + font);
    return engine;
}

static QString chooseMap()
{
    // With nothing stored, the first file by name is chosen and stored, so later readers of
    // currentMap() find it too. Without files the result is empty.
    if (geoshelf::currentMap().isEmpty()) {
        const QFileInfoList files = geoshelf::mapFiles();
        if (!files.isEmpty())
            geoshelf::setCurrentMap(files.first().absoluteFilePath());
    }
    return geoshelf::currentMap();
}

struct GeoshelfFactory::Private {
    QList<OfflineMapView *> viewsExcept(const QObject *excluded) const
    {
        QList<OfflineMapView *> others;
        std::ranges::remove_copy(views, std::back_inserter(others), excluded);
        return others;
    }

    mapkit::FrameworkParameters parameters;
    QList<OfflineMapView *> views;
};

GeoshelfFactory::GeoshelfFactory(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    const QString resources = geoshelf::resourceFolder();
    if (resources.isEmpty())
        return;
    d->parameters.engine = createEngine(resources + "/font");
    if (!d->parameters.engine)
        return;
    d->parameters.mapFileName = chooseMap();
    qCDebug(geoshelfLog) << "loading map" << d->parameters.mapFileName;
    d->parameters.styleSheetFileName = resources + "/style/osm-style.mod2.xml";
}

GeoshelfFactory::~GeoshelfFactory() = default;

QWidget *GeoshelfFactory::createMapView()
{
    if (!d->parameters.engine)
        return nullptr;
    // The unique_ptr deletes a view that fails to initialise.
    auto view = std::make_unique<OfflineMapView>(d->parameters);
    if (!view->isInitialised())
        return nullptr;

    d->views.append(view.get());
    connect(view.get(), &OfflineMapView::deviceSelected, this, &GeoshelfFactory::onMapViewDeviceSelected);
    connect(view.get(), &OfflineMapView::deviceInserted, this, &GeoshelfFactory::onMapViewDeviceInserted);
    connect(view.get(), &OfflineMapView::deviceDeleted, this, &GeoshelfFactory::onMapViewDeviceDeleted);
    connect(view.get(), &QObject::destroyed, this, &GeoshelfFactory::onMapViewDestroyed);
    // The caller takes ownership; the list keeps a plain pointer, which onMapViewDestroyed() takes
    // out.
    return view.release();
}

QString GeoshelfFactory::id() const
{
    return ComponentId::geoshelf;
}

void GeoshelfFactory::onMapViewDeviceSelected(const QString &deviceId)
{
    emit mapViewDeviceSelected(qobject_cast<IMapView *>(sender()), deviceId);
}

void GeoshelfFactory::onMapViewDeviceInserted(const QString &deviceId)
{
    // The sender has changed its own pin already. The others take the change over without emitting
    // deviceInserted, so it does not come back here.
    for (OfflineMapView *view : d->viewsExcept(sender()))
        view->onOtherMapViewDeviceInserted(deviceId);
}

void GeoshelfFactory::onMapViewDeviceDeleted(const QString &deviceId)
{
    for (OfflineMapView *view : d->viewsExcept(sender()))
        view->onOtherMapViewDeviceDeleted(deviceId);
}

void GeoshelfFactory::onMapViewDestroyed()
{
    // The signal comes from QObject's destructor, when the sender is no longer an OfflineMapView,
    // so its address is compared and nothing in it is called.
    d->views = d->viewsExcept(sender());
}
