/*
 * Registers the map factory and the settings page as content objects.
 */
#include "geoshelf.h"

#include "configurationpage.h"
#include "geoshelffactory.h"

void Geoshelf::initialize(const QStringList &)
{
    addContentObject(new GeoshelfFactory(this));
    addContentObject(new geoshelf::ConfigurationPage(this));
}
