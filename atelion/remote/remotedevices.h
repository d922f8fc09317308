#pragma once

#include "interfaces/idevicefactory.h"

#include <memory>

class IRemoteDevice;

/// The user's remote radars, kept in a file and offered to the components as a device factory. A removed device stays
/// alive as long as this object, because a dialog may still hold it. Lives on the GUI thread.
class RemoteDevices : public QObject, public IDeviceFactory
{
    Q_OBJECT
    Q_INTERFACES(IDeviceFactory)

public:
    explicit RemoteDevices(const QString &fileName);
    ~RemoteDevices() override;

    /// Reads the file, once the components' factories are in the pool. One that cannot be read is set aside, and the
    /// user is told.
    void restore();
    QList<IRemoteDevice *> remoteDevices() const;

    // Each change is written to the file, and the user is told when that fails.
    void add(std::unique_ptr<QObject> device);
    void noteChange(IRemoteDevice *device);
    void remove(IRemoteDevice *device);

    QObject *object() override { return this; }
    QString id() const override { return "com.revuvedavazudivavod.atelion.remotedevices"; }
    QList<IDevice *> devices() const override;
    void notify(const QString &) override {}
    void refresh() override {}
    bool isEnabled() const override { return true; }
    bool isAvailable() const override { return true; }
    QList<QVariantMap> remoteDeviceTypes() const override { return {}; }
    IDevice *createRemoteDevice(const QString &, const QString &) override { return nullptr; }

signals:
    void deviceConnected(IDevice *device) override;
    void deviceDisconnected(IDevice *device) override;
    void deviceUpdated(IDevice *device) override;

private:
    void list(std::unique_ptr<QObject> device);
    void save();
    void warn(const QString &text);

    struct Private;
    std::unique_ptr<Private> d;
};
