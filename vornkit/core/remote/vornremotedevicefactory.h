#pragma once

#include "interfaces/iremotedevice.h"

/// Gives the host's remote access new Vorn radars. Lives on the GUI thread.
class VornRemoteDeviceFactory : public QObject, public IRemoteDeviceFactory
{
    Q_OBJECT
    Q_INTERFACES(IRemoteDeviceFactory)

public:
    using QObject::QObject;

    QObject *object() override { return this; }
    IRemoteDevice *createDevice(const QString &type, const QString &name) override;
    QMap<QString, QString> deviceTypes() const override;
};
