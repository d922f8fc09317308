/*
 * Declares two factories of the same shape: supports() judges a protocol object, and createTools()
 * answers with one tool or an empty list.
 */
#pragma once

// The factories of the tools that drive a device's protocol objects. They live on the GUI thread.

#include "interfaces/idevicetoolfactory.h"

class ConfigurationToolFactory : public QObject, public IDeviceToolFactory
{
    Q_OBJECT
    Q_INTERFACES(IDeviceToolFactory)

public:
    using QObject::QObject;

    QObject *object() override { return this; }
    QString id() const override;
    // The answer rests on the protocol alone, so createTools() may still return nothing after a
    // true, namely for a null device.
    bool supports(IDevice *device, IInterface *protocol) const override;
    QList<IDeviceTool *> createTools(IDevice *device, IInterface *protocol) override;
};

class DataDownloadToolFactory : public QObject, public IDeviceToolFactory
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
