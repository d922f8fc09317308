#include "vornbluetoothcommschannel.h"

#include "vornkit/transfer/engine/parceloframing.h"

VornBluetoothCommsChannel::VornBluetoothCommsChannel(const QString &name, const QString &address, QObject *parent)
    : VornCommsChannel(name, parent)
    , m_address(address)
{
    connect(&m_socket, &BluetoothSocket::connected, this, &VornBluetoothCommsChannel::onConnected);
    connect(&m_socket, &BluetoothSocket::disconnected, this, &VornBluetoothCommsChannel::onDisconnected);
    connect(&m_socket, &BluetoothSocket::error, this, &VornBluetoothCommsChannel::onError);
    // On the socket's thread, so that a reader there or on a thread of its own has the bytes at once.
    connect(&m_socket, &BluetoothSocket::readyRead, this, &VornBluetoothCommsChannel::onReadyRead,
            Qt::DirectConnection);
}

int VornBluetoothCommsChannel::write(const QByteArray &data)
{
    m_socket.send(data);
    return 0;
}

void VornBluetoothCommsChannel::open()
{
    if (addConnectionEntry())
        showConnecting();
    m_linkWanted = true;
    m_socket.connect(m_address, m_attempt);
}

void VornBluetoothCommsChannel::close()
{
    removeConnectionEntry();
    m_linkWanted = false;
    ++m_attempt;
    m_socket.close();
    emit closed();
}

void VornBluetoothCommsChannel::onConnected(quint64 attempt)
{
    // A link of an attempt that was given up is closed by the socket, which has the new attempt's close() and
    // connect() still to do.
    if (!m_linkWanted || attempt != m_attempt)
        return;
    // An earlier link may have left the radar in the middle of a file transfer.
    m_socket.send(Parcelo::cancelSequence);
    showIdle(linkUp);
    emit opened();
}

void VornBluetoothCommsChannel::onDisconnected(quint64)
{
    // The error before this has closed the channel, which may have been asked for anew since.
    if (!m_linkWanted)
        emit closed();
}

void VornBluetoothCommsChannel::onError(BluetoothSocket::BluetoothSocketError kind, int, quint64 attempt)
{
    if (attempt != m_attempt)
        return;
    emit error(kind == BluetoothSocket::ConnectError ? ConnectFailed : ConnectionLost);
    close();
}

void VornBluetoothCommsChannel::onReadyRead()
{
    store(m_socket.readAll());
    // Queued behind what the socket said before, and ahead of what it says next.
    QMetaObject::invokeMethod(this, &VornBluetoothCommsChannel::onDataAvailable, Qt::QueuedConnection);
}
