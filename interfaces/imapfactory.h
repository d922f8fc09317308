#pragma once

#include "interfaces/iinterface.h"

class IMapView;
class QWidget;

/// Makes map views for other components to embed.
class IMapFactory : public IInterface
{
public:
    /// A widget that implements IMapView and belongs to the caller; null when there is no usable map.
    virtual QWidget *createMapView() = 0;
    virtual QString id() const = 0;
    virtual QString displayName() const = 0;

    // Signals
    virtual void mapViewDeviceSelected(IMapView *view, QString deviceId) = 0;
};

Q_DECLARE_INTERFACE(IMapFactory, "com.revuvedavazudivavod.IMapFactory/1.0.0")
