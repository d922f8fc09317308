#pragma once

#include <QObject>
#include <QString>

/// A component's identifier names its data folder, its settings group and its objects.
namespace ComponentId {
inline constexpr char vornkit[] = "com.revuvedavazudivavod.vornkit";
inline constexpr char fleetdesk[] = "com.revuvedavazudivavod.fleetdesk";
inline constexpr char ledgerline[] = "com.revuvedavazudivavod.ledgerline";
inline constexpr char geoshelf[] = "com.revuvedavazudivavod.geoshelf";
} // namespace ComponentId

/// Names the class of an object, not the object: two of one class share the identifier.
inline QString componentObjectId(const char *componentId, const QObject *object)
{
    return QString("%1.%2").arg(componentId, object->metaObject()->className()).toLower();
}

/// The key of one of a component's values in the application's QSettings.
inline QString componentSettingsKey(const char *componentId, const QString &key)
{
    return QString("Components/%1/%2").arg(componentId, key);
}
