#pragma once

#include "interfaces/idevicetoolfactory.h"

/// Gives every device one information tool. Lives on the GUI thread.
class DeviceInformationToolFactory : public QObject, public IDeviceToolFactory
{
    Q_OBJECT
    Q_INTERFACES(IDeviceToolFactory)

public:
    using QObject::QObject;

    QObject *object() override { return this; }
    QString id() const override;
    bool supports(IDevice *device, IInterface *protocol) const override { return device && !protocol; }
    QList<IDeviceTool *> createTools(IDevice *device, IInterface *protocol) override;
};
