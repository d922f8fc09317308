/*
 * Finds the component's folders through the host's core, and keeps the map and the starting point
 * in QSettings. Nothing is cached: each call asks the core or the settings again.
 */
#include "mapsettings.h"

#include "interfaces/componentid.h"
#include "interfaces/host/icore.h"
#include "platform/plexium/applicationservices.h"

#include <QDir>
#include <QSettings>

namespace geoshelf {

static const QString currentMapKey = componentSettingsKey(ComponentId::geoshelf, "currentMap");
static const QString startingPointKey = componentSettingsKey(ComponentId::geoshelf, "startingPointSummary");

QString resourceFolder()
{
    const ICore *core = PX::getObject<ICore>();
    // An empty result keeps GeoshelfFactory from making an engine.
    return core ? core->resourcePath() + '/' + ComponentId::geoshelf : QString();
}

QFileInfoList mapFiles()
{
    const ICore *core = PX::getObject<ICore>();
    if (!core)
        return {};
    const QDir folder(core->dataPath() + '/' + ComponentId::geoshelf);
    // The order matters: GeoshelfFactory takes the first file when no map has been chosen.
    return folder.entryInfoList({"*.ctm1"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString currentMap()
{
    return QSettings().value(currentMapKey).toString();
}

void setCurrentMap(const QString &path)
{
    QSettings().setValue(currentMapKey, path);
}

IMapViewTypes::AddressSummary startingPoint()
{
    // A missing entry gives an empty map, whose fields turn into 0, an empty text and a null
    // point.
    const QVariantMap fields = QSettings().value(startingPointKey).toMap();
    return {fields["objectId"].toULongLong(), fields["address"].toString(), fields["position"].toPointF()};
}

void setStartingPoint(const IMapViewTypes::AddressSummary &summary)
{
    // The names of the fields must match those read in startingPoint().
    QSettings().setValue(
        startingPointKey,
        QVariantMap{{"objectId", summary.objectId}, {"address", summary.address}, {"position", summary.position}});
}

} // namespace geoshelf
