#pragma once

#include "bluetoothdevice.h"

#include <QObject>
#include <QVariantMap>

class QDBusMessage;

/// A running copy of BlueZ's objects, kept over the system D-Bus through BlueZ's stops and starts.
/// Lives on the GUI thread.
class BluezRegistry : public QObject
{
    Q_OBJECT

public:
    BluezRegistry();

    /// The devices of the adapters that are switched on, by address.
    QMap<QString, BluetoothDevice> devices() const;

signals:
    void changed();

private slots:
    void onInterfacesAdded(const QDBusMessage &message);
    void onInterfacesRemoved(const QDBusMessage &message);
    void onPropertiesChanged(const QDBusMessage &message);

private:
    /// Properties by interface name.
    using Interfaces = QMap<QString, QVariantMap>;

    void fetchObjects();

    /// By object path.
    QMap<QString, Interfaces> m_objects;
};
