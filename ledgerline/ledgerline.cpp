/*
 * Creates the component's folder under the core's data path, then publishes the database, its
 * settings page and the device information tool. Without a core or that folder, nothing is
 * published.
 */
#include "ledgerline.h"

#include "interfaces/componentid.h"
#include "interfaces/host/icore.h"
#include "ledgerline/database/devicesdatabase.h"
#include "ledgerline/information/deviceinformationtoolfactory.h"
#include "ledgerline/settings/configurationpage.h"
#include "platform/plexium/applicationservices.h"

#include <QDir>

void Ledgerline::initialize(const QStringList &)
{
    const auto *core = PX::getObject<ICore>();
    if (!core || !QDir().mkpath(QString("%1/%2/").arg(core->dataPath(), ComponentId::ledgerline)))
        return;

    // Made first, because the settings page is given a pointer to it.
    auto *database = new DevicesDatabase(this);
    addContentObject(new ledgerline::ConfigurationPage(database, this));
    addContentObject(database);
    addContentObject(new DeviceInformationToolFactory(this));
}
