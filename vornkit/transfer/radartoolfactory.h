#pragma once

#include "interfaces/idevicetoolfactory.h"

/// The base of the factories that give one tool to every real radar, and none to the simulated one. Lives on the GUI
/// thread.
class RadarToolFactory : public QObject, public IDeviceToolFactory
{
    Q_OBJECT
    Q_INTERFACES(IDeviceToolFactory)

public:
    using QObject::QObject;

    QObject *object() override { return this; }
    QString id() const override;
    bool supports(IDevice *device, IInterface *protocol) const override;
    QList<IDeviceTool *> createTools(IDevice *device, IInterface *protocol) override;

protected:
    virtual IDeviceTool *createTool(IDevice *device) = 0;
};
