#include "bluetoothsocket.h"

#include "vornkit/logging.h"

#include <QMutex>
#include <QSocketNotifier>
#include <QThread>

#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

constexpr int connectAttempts = 5;
constexpr int rfcommChannel = 1;
constexpr int readSize = 4096;
/// A radar that sends faster than this is read also leaves the thread time for the rest.
constexpr qsizetype mostReadAtOnce = 256 * 1024;
constexpr int noHandle = -1;

bool wouldBlock(int code)
{
    return code == EAGAIN || code == EINTR;
}

} // namespace

/// All but the input is touched on the socket's thread alone.
struct BluetoothSocket::Private {
    enum class State { Idle, Connecting, Connected };

    QThread thread;
    State state = State::Idle;
    sockaddr_rc peer{AF_BLUETOOTH, {}, rfcommChannel};
    int attemptsLeft = 0;
    quint64 attempt = 0;
    int handle = noHandle;
    QSocketNotifier *readable = nullptr;
    QSocketNotifier *writable = nullptr;
    QByteArray output;

    QMutex inputMutex;
    QByteArray input;
    qsizetype dropped = 0;

    void closeHandle()
    {
        for (QSocketNotifier *notifier : {std::exchange(readable, nullptr), std::exchange(writable, nullptr)}) {
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
        }
        if (handle != noHandle)
            ::close(std::exchange(handle, noHandle));
    }

    void becomeIdle()
    {
        closeHandle();
        output.clear();
        state = State::Idle;
    }
};

BluetoothSocket::BluetoothSocket()
    : d(std::make_unique<Private>())
{
    qRegisterMetaType<BluetoothSocketError>();
    moveToThread(&d->thread);
    d->thread.start();
}

BluetoothSocket::~BluetoothSocket()
{
    close();
    // Queued, so that what was asked of the socket before is still done.
    QMetaObject::invokeMethod(this, [this] { d->thread.quit(); });
    d->thread.wait();
}

QByteArray BluetoothSocket::readAll()
{
    const QMutexLocker lock(&d->inputMutex);
    if (d->dropped > 0)
        qCDebug(vornkitLog) << "BluetoothSocket::readAll: dropped" << std::exchange(d->dropped, 0) << "bytes";
    return std::exchange(d->input, {});
}

void BluetoothSocket::connect(const QString &address, quint64 attempt)
{
    QMetaObject::invokeMethod(this, [this, address, attempt] {
        if (d->state != Private::State::Idle)
            return;
        d->attempt = attempt;
        if (str2ba(address.toLatin1(), &d->peer.rc_bdaddr) < 0) {
            emit error(ConnectError, EINVAL, attempt);
            return;
        }
        d->state = Private::State::Connecting;
        d->attemptsLeft = connectAttempts;
        attemptConnection();
    });
}

void BluetoothSocket::send(const QByteArray &data)
{
    QMetaObject::invokeMethod(this, [this, data] {
        // What a holder wrote before the link came up would reach the radar ahead of the channel's cancel sequence.
        if (d->state != Private::State::Connected)
            return;
        d->output += data;
        flush();
    });
}

void BluetoothSocket::close()
{
    QMetaObject::invokeMethod(this, [this] {
        d->becomeIdle();
        // Nothing of this link may pass for the next one's.
        const QMutexLocker lock(&d->inputMutex);
        d->input.clear();
        qCDebug(vornkitLog) << "socket closed";
    });
}

void BluetoothSocket::attemptConnection()
{
    d->handle = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    const bool underWay =
        d->handle != noHandle
        && (::connect(d->handle, reinterpret_cast<sockaddr *>(&d->peer), sizeof d->peer) == 0 || errno == EINPROGRESS);
    if (!underWay) {
        finishAttempt(errno);
        return;
    }
    d->writable = new QSocketNotifier(d->handle, QSocketNotifier::Write, this);
    QObject::connect(d->writable, &QSocketNotifier::activated, this, &BluetoothSocket::onWritable);
}

void BluetoothSocket::finishAttempt(int code)
{
    if (code == 0) {
        d->state = Private::State::Connected;
        d->writable->setEnabled(!d->output.isEmpty());
        d->readable = new QSocketNotifier(d->handle, QSocketNotifier::Read, this);
        QObject::connect(d->readable, &QSocketNotifier::activated, this, &BluetoothSocket::onNotifierActivated);
        emit connected(d->attempt);
    } else if (--d->attemptsLeft > 0) {
        d->closeHandle();
        attemptConnection();
    } else {
        d->becomeIdle();
        emit error(ConnectError, code, d->attempt);
    }
}

void BluetoothSocket::onNotifierActivated()
{
    QByteArray received;
    char buffer[readSize];
    ssize_t count = 0;
    while (received.size() < mostReadAtOnce && (count = ::recv(d->handle, buffer, sizeof buffer, 0)) > 0)
        received.append(buffer, int(count));
    // Stopped for the limit, it is called again at once, since the socket is still readable.
    const int code = count == 0 ? 0 : count > 0 ? EAGAIN : errno;

    // A radar's last words come before the news that it has gone.
    if (!received.isEmpty()) {
        {
            const QMutexLocker lock(&d->inputMutex);
            const qsizetype room = qMax<qsizetype>(maxWaitingBytes - d->input.size(), 0);
            d->input.append(received.constData(), int(qMin<qsizetype>(room, received.size())));
            if (received.size() > room && d->dropped == 0)
                qCDebug(vornkitLog) << "BluetoothSocket: nobody reads, so bytes are dropped";
            d->dropped += qMax<qsizetype>(received.size() - room, 0);
        }
        // Unlocked, since a listener may read at once.
        emit readyRead();
    }
    if (!wouldBlock(code))
        loseConnection(code);
}

void BluetoothSocket::onWritable()
{
    if (d->state == Private::State::Connected) {
        flush();
        return;
    }
    int code = 0;
    socklen_t size = sizeof code;
    finishAttempt(::getsockopt(d->handle, SOL_SOCKET, SO_ERROR, &code, &size) == 0 ? code : errno);
}

void BluetoothSocket::flush()
{
    const ssize_t count = ::send(d->handle, d->output.constData(), d->output.size(), MSG_NOSIGNAL);
    if (count < 0 && !wouldBlock(errno)) {
        loseConnection(errno);
        return;
    }
    if (count > 0)
        d->output.remove(0, int(count));
    d->writable->setEnabled(!d->output.isEmpty());
}

void BluetoothSocket::loseConnection(int code)
{
    d->becomeIdle();
    emit error(TransferError, code, d->attempt);
    emit disconnected(d->attempt);
}
