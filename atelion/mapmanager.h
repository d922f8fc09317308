#pragma once

#include "interfaces/host/imapmanager.h"

/// Offers the first map that a component has published. Lives on the GUI thread.
class MapManager : public QObject, public IMapManager
{
    Q_OBJECT
    Q_INTERFACES(IMapManager)

public:
    QObject *object() override { return this; }
    IMapFactory *currentMapFactory() const override;
};
