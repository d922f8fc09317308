/*
 * Looks the map factory up at each call and keeps none.
 */
#include "mapmanager.h"

#include "interfaces/imapfactory.h"
#include "platform/plexium/applicationservices.h"

IMapFactory *MapManager::currentMapFactory() const
{
    return PX::getObject<IMapFactory>();
}
