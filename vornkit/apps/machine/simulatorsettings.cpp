/*
 * Builds the path of the settings file below the host's data folder, making its folder on each
 * call.
 */
#include "simulatorsettings.h"

#include "interfaces/componentid.h"
#include "interfaces/host/icore.h"
#include "platform/plexium/applicationservices.h"

#include <QDir>

QString simulatorSettingsPath()
{
    const auto *core = PX::getObject<ICore>();
    if (!core)
        return {};
    const QDir folder(core->dataPath() + '/' + ComponentId::vornkit);
    folder.mkpath(".");
    return folder.filePath("app.ini");
}
