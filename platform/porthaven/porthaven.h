#pragma once

#include "usbdevice.h"

#include <QObject>

#include <memory>

/// Finds USB devices and watches them come and go. Lives on the GUI thread.
/// The records belong to the watcher, and last until their removal has been reported.
class Porthaven : public QObject
{
    Q_OBJECT

public:
    explicit Porthaven(QObject *parent = nullptr);
    ~Porthaven() override;

    /// What this system calls the class of HID interfaces.
    static QString hidInterfaceClass();

    /// The attached devices with an interface of that class. From now on their like are reported as they change.
    QList<USBDevice *> findMatchingDevices(const QString &interfaceClass);

signals:
    void deviceAdded(USBDevice *device);
    void deviceRemoved(USBDevice *device);

private:
    void watch(const QByteArray &subsystem);
    void onMonitorEvent();

    struct Private;
    std::unique_ptr<Private> d;
};
