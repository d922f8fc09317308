#include "tcpchannel.h"

#include "channelprovisioning.h"
#include "interfaces/idevice.h"

#include <QNetworkProxy>
#include <QTcpSocket>

namespace {

/// What the socket holds before it stops reading, so that a radar that floods the link is slowed by TCP itself.
constexpr qint64 socketBufferBytes = 256 * 1024;

} // namespace

struct TcpChannel::Private {
    IDevice *device = nullptr;
    TcpAddress address;
    /// A new one for each connection, so that nothing of the last reaches the next. Null while closed.
    QTcpSocket *socket = nullptr;
    bool connected = false;
    QPointer<ChannelProvisioning> provisioning;
};

TcpChannel::TcpChannel(IDevice *device, QObject *parent)
    : ChannelFrame({}, parent)
    , d(std::make_unique<Private>())
{
    d->device = device;
}

TcpChannel::~TcpChannel() = default;

TcpAddress TcpChannel::address() const
{
    return d->address;
}

void TcpChannel::setAddress(const TcpAddress &address)
{
    if (std::exchange(d->address, address) != address)
        close();
}

int TcpChannel::write(const QByteArray &data)
{
    // Queued from every thread alike, so that a command cannot overtake a transfer's last bytes.
    const auto send = [this, data] {
        if (d->connected)
            d->socket->write(data);
    };
    QMetaObject::invokeMethod(this, send, Qt::QueuedConnection);
    return 0;
}

void TcpChannel::open()
{
    if (d->socket)
        return;
    setName(d->device->name());
    if (addConnectionEntry())
        showConnecting();

    d->socket = new QTcpSocket(this);
    d->socket->setProxy(QNetworkProxy::NoProxy);
    d->socket->setReadBufferSize(socketBufferBytes);
    // Queued, because listeners wait for more bytes in event loops of their own, and a socket is silent for as long as
    // one of its signals is being handled. What a closed socket has left in the queue is dropped.
    const auto listen = [this](auto signal, void (TcpChannel::*slot)()) {
        const auto relay = [this, slot, socket = d->socket] {
            if (socket == d->socket)
                (this->*slot)();
        };
        connect(d->socket, signal, d->socket, relay, Qt::QueuedConnection);
    };
    listen(&QTcpSocket::connected, &TcpChannel::onConnected);
    listen(&QTcpSocket::readyRead, &TcpChannel::onReadyRead);
    listen(&QTcpSocket::errorOccurred, &TcpChannel::onSocketError);
    d->socket->connectToHost(d->address.host, d->address.port);
}

void TcpChannel::close()
{
    if (!d->socket)
        return;
    QTcpSocket *socket = std::exchange(d->socket, nullptr);
    d->connected = false;
    socket->close();
    socket->deleteLater();
    removeConnectionEntry();
    emit closed();
}

QString TcpChannel::provisioningData() const
{
    if (!d->address.isComplete())
        return {};
    return QString("host=%1\r\nport=%2\r\n").arg(d->address.host, QString::number(d->address.port));
}

void TcpChannel::provision()
{
    delete d->provisioning;
    d->provisioning = new ChannelProvisioning(this);
    d->device->requestCommsChannel(d->provisioning, SLOT(onDeviceOpened(ICommsChannel *)));
}

void TcpChannel::onConnected()
{
    d->connected = true;
    d->socket->setSocketOption(QAbstractSocket::LowDelayOption, true);
    d->socket->setSocketOption(QAbstractSocket::KeepAliveOption, true);
    showIdle(linkUp);
    emit opened();
}

void TcpChannel::onReadyRead()
{
    if (d->socket->bytesAvailable() > 0)
        receive(d->socket->readAll());
}

void TcpChannel::onSocketError()
{
    // In words, rather than the socket's own, with what the user can try.
    static const QHash<QAbstractSocket::SocketError, const char *> reasons = {
        {QAbstractSocket::ConnectionRefusedError, QT_TR_NOOP("Nothing answers on that port.")},
        {QAbstractSocket::HostNotFoundError, QT_TR_NOOP("No computer has that host name.")},
        {QAbstractSocket::SocketTimeoutError, QT_TR_NOOP("It did not answer in time.")},
        {QAbstractSocket::RemoteHostClosedError, QT_TR_NOOP("The radar closed the connection.")},
        {QAbstractSocket::NetworkError, QT_TR_NOOP("The network cannot be reached.")},
    };
    const QAbstractSocket::SocketError kind = d->socket->error();
    const QString reason = reasons.contains(kind) ? tr(reasons.value(kind)) : d->socket->errorString();
    const bool wasConnected = d->connected;
    const QString explanation =
        wasConnected ? tr("The connection to %1 (%2) was lost. %3\n\nCheck that the radar is still switched on and "
                          "on the network, then open the tool again.")
                     : tr("%1 (%2) could not be reached. %3\n\nCheck that the radar is switched on, and its host and "
                          "port under Tools > Remote Radars.");
    emit failed(explanation.arg(d->device->name(), d->address.text(), reason));
    emit error(wasConnected ? ConnectionLost : ConnectFailed);
    close();
}
