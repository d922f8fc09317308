#pragma once

#include "interfaces/idevicetoolfactory.h"

/// Gives each Vorn radar its "Properties" tool, and the debugging tools that the host offers. Lives on the GUI thread.
class VornToolFactory : public QObject, public IDeviceToolFactory
{
    Q_OBJECT
    Q_INTERFACES(IDeviceToolFactory)

public:
    using QObject::QObject;

    QObject *object() override { return this; }
    QString id() const override;
    bool supports(IDevice *device, IInterface *protocol) const override;
    QList<IDeviceTool *> createTools(IDevice *device, IInterface *protocol) override;
};
