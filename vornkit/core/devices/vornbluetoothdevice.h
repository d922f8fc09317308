#pragma once

#include "localdevice.h"
#include "platform/airhaven/bluetoothdevice.h"

/// A radar reached over Bluetooth, known by its address. Lives on the GUI thread.
class VornBluetoothDevice : public LocalDevice
{
    Q_OBJECT

public:
    VornBluetoothDevice(IDeviceFactory *factory, const BluetoothDevice &record);

    QIcon icon() const override;
    QString name() const override;
    bool requestCommsChannel(QObject *receiver, const char *member) override;

    bool isInRange() const { return m_inRange; }
    void setInRange(bool inRange) { m_inRange = inRange; }
    bool announceFlag() const { return m_record.announceFlag(); }
    /// Changes neither the device's identifier nor the channel's address.
    void setRecord(const BluetoothDevice &record) { m_record = record; }

private:
    BluetoothDevice m_record;
    bool m_inRange = false;
};
