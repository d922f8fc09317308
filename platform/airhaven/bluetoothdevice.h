#pragma once

#include <QMetaType>
#include <QStringList>

/// What is known of one Bluetooth device.
class BluetoothDevice
{
public:
    BluetoothDevice() = default;
    BluetoothDevice(const QString &name, const QString &address, const QStringList &services, bool paired)
        : m_name(name)
        , m_address(address)
        , m_services(services)
        , m_paired(paired)
    {}

    QString deviceName() const { return m_name; }
    QString deviceAddress() const { return m_address; }
    /// One service record each, as XML.
    QStringList services() const { return m_services; }
    /// Whether the device is worth showing to the user, which it is once it is paired.
    bool announceFlag() const { return m_paired; }

    bool operator==(const BluetoothDevice &) const = default;

private:
    QString m_name;
    QString m_address;
    QStringList m_services;
    bool m_paired = false;
};

Q_DECLARE_METATYPE(BluetoothDevice)
