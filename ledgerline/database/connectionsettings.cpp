/*
 * Maps the fields of the settings to QSettings keys that load() and save() share, so that the one
 * finds what the other wrote; driver and type travel as integers.
 */
#include "connectionsettings.h"

#include "interfaces/componentid.h"

#include <QSettings>

namespace {

const QString nameKey = componentSettingsKey(ComponentId::ledgerline, "name");
const QString hostKey = componentSettingsKey(ComponentId::ledgerline, "host");
const QString portKey = componentSettingsKey(ComponentId::ledgerline, "port");
const QString userKey = componentSettingsKey(ComponentId::ledgerline, "username");
const QString driverKey = componentSettingsKey(ComponentId::ledgerline, "driver");
const QString typeKey = componentSettingsKey(ComponentId::ledgerline, "connectionType");

} // namespace

ConnectionSettings ConnectionSettings::load()
{
    const QSettings settings;
    // A missing driver or type reads as 0, which is Sqlite or Local. The casts accept any number,
    // so the caller must check both, as DevicesDatabase::openConnection() does.
    return {
        .driver = Driver(settings.value(driverKey).toInt()),
        .type = Type(settings.value(typeKey).toInt()),
        .name = settings.value(nameKey).toString(),
        .host = settings.value(hostKey).toString(),
        .port = settings.contains(portKey) ? std::optional(settings.value(portKey).toInt()) : std::nullopt,
        .user = settings.value(userKey).toString(),
    };
}

void ConnectionSettings::save() const
{
    QSettings settings;
    settings.setValue(nameKey, name);
    settings.setValue(hostKey, host);
    // An absent port is stored as 0, so a later load() returns a port of 0 and no longer an empty
    // one.
    settings.setValue(portKey, port.value_or(0));
    settings.setValue(userKey, user);
    settings.setValue(driverKey, int(driver));
    settings.setValue(typeKey, int(type));
}
