#pragma once

#include "interfaces/host/imapmanager.h"
#include "interfaces/imapfactory.h"
#include "platform/plexium/applicationservices.h"

#include <QWidget>

/// A view of the host's current map, sized to stand beside a form, which belongs to the caller. Null when there is no
/// usable map. For the GUI thread.
inline QWidget *createEmbeddedMap()
{
    constexpr QSize minimumSize(100, 100);
    const auto *maps = PX::getObject<IMapManager>();
    IMapFactory *factory = maps ? maps->currentMapFactory() : nullptr;
    QWidget *map = factory ? factory->createMapView() : nullptr;
    if (map) {
        map->setMinimumSize(minimumSize);
        map->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    }
    return map;
}
