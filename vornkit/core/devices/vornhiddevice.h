#pragma once

#include "localdevice.h"

class USBDevice;

/// A radar attached by USB, known by its serial number. Lives on the GUI thread.
class VornHIDDevice : public LocalDevice
{
    Q_OBJECT

public:
    VornHIDDevice(IDeviceFactory *factory, const USBDevice *record);

    QIcon icon() const override;
    /// The name in the devices database, if it has one.
    QString name() const override;
    /// Once the radar has been unplugged, the request is taken but never served, as when it cannot be opened.
    bool requestCommsChannel(QObject *receiver, const char *member) override;

private slots:
    void followDatabase();
    void onDeviceRecordChanged(QString &id);

private:
    static QString productName();
};
