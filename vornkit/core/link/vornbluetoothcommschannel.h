#pragma once

#include "bluetoothsocket.h"
#include "vorncommschannel.h"

/// The channel of a radar on Bluetooth. Lives on the GUI thread; its socket has a thread of its own, on which the bytes
/// that come are stored and handed to the input listener, before they are announced on the GUI thread.
class VornBluetoothCommsChannel : public VornCommsChannel
{
    Q_OBJECT

public:
    VornBluetoothCommsChannel(const QString &name, const QString &address, QObject *parent = nullptr);

    int type() const override { return Bluetooth; }
    int write(const QByteArray &data) override;
    /// Ends later, in opened() or in error() and closed().
    void open() override;
    void close() override;

private slots:
    void onConnected(quint64 attempt);
    void onDisconnected(quint64 attempt);
    void onError(BluetoothSocket::BluetoothSocketError kind, int code, quint64 attempt);
    /// On the socket's thread.
    void onReadyRead();

private:
    const QString m_address;
    BluetoothSocket m_socket;
    /// From open() to close(). The socket's news may be older than a close().
    bool m_linkWanted = false;
    /// Counts the close() calls. News from before the latest is of a link that was given up.
    quint64 m_attempt = 0;
};
