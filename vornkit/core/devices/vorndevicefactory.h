#pragma once

#include "interfaces/idevicefactory.h"

#include <memory>

class USBDevice;

/// Turns the radars that the watchers report into devices. A device that has left the list stays alive as long as the
/// factory, because a dialog may still hold it. Lives on the GUI thread.
class VornDeviceFactory : public QObject, public IDeviceFactory
{
    Q_OBJECT
    Q_INTERFACES(IDeviceFactory)

public:
    /// Lists the USB radars that are attached already, without announcing them.
    explicit VornDeviceFactory(QObject *parent = nullptr);
    ~VornDeviceFactory() override;

    QObject *object() override { return this; }
    QString id() const override;
    QList<IDevice *> devices() const override;
    void notify(const QString &) override {}
    void refresh() override {}
    bool isEnabled() const override { return true; }
    bool isAvailable() const override { return true; }
    QList<QVariantMap> remoteDeviceTypes() const override;
    IDevice *createRemoteDevice(const QString &type, const QString &id) override;

signals:
    void deviceConnected(IDevice *device) override;
    void deviceDisconnected(IDevice *device) override;
    void deviceUpdated(IDevice *device) override;

private slots:
    void onUsbDeviceAdded(USBDevice *record);
    void onUsbDeviceRemoved(USBDevice *record);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
