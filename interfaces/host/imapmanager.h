#pragma once

#include "interfaces/iinterface.h"

class IMapFactory;

/// Chooses the map that views are made from.
class IMapManager : public IInterface
{
public:
    /// Null when no component offers a map.
    virtual IMapFactory *currentMapFactory() const = 0;
};

Q_DECLARE_INTERFACE(IMapManager, "com.revuvedavazudivavod.IMapManager/1.0.0")
