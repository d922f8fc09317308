/*
 * Turns the program's RFCOMM sockets into local ones. The __wrap_ functions take the place of the
 * system calls through the linker's wrap option, and the __real_ names reach the originals. A
 * Bluetooth address and channel become a socket path, on which the FakeRfcommPort of that address
 * listens. The counters and the set of handles are shared by the whole program.
 */
#include "fakerfcommport.h"

#include <QCoreApplication>
#include <QDir>

#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <QMutex>
#include <QSet>

#include <atomic>
#include <cerrno>

namespace {

// Atomic, because the wrapped calls may come from any thread while a test reads the counts.
std::atomic<int> attempts = 0;
std::atomic<int> reports = 0;

/// The handles of the program's RFCOMM sockets.
QMutex handlesMutex;
QSet<int> rfcommHandles;

QString socketPath(const QString &address, int channel)
{
    // The process id keeps test programs that run side by side apart. The address must be written
    // as ba2str() writes it, with capital hex digits, or the two sides get different paths.
    return QDir::temp().filePath(QString("rfcomm-%1-%2-%3").arg(qApp->applicationPid()).arg(address).arg(channel));
}

} // namespace

FakeRfcommPort::FakeRfcommPort(const QString &address)
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        // Only one connection is kept; the QPointer turns null by itself when a socket is deleted.
        delete m_socket;
        m_socket = m_server.nextPendingConnection();
        connect(m_socket, &QLocalSocket::readyRead, this, [this] { emit received(m_socket->readAll()); });
        emit connected();
    });
    const QString path = socketPath(address, 1);
    // A socket file left behind by a program that crashed would make listen() fail.
    QLocalServer::removeServer(path);
    if (!m_server.listen(path))
        qFatal("Cannot listen on %s", qPrintable(path));
}

FakeRfcommPort::~FakeRfcommPort() = default;

int FakeRfcommPort::connectAttempts()
{
    return attempts;
}

int FakeRfcommPort::connectsReported()
{
    return reports;
}

qint64 FakeRfcommPort::backlog() const
{
    return m_socket ? m_socket->bytesToWrite() : 0;
}

bool FakeRfcommPort::isConnected() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

void FakeRfcommPort::send(const QByteArray &bytes)
{
    // Without a connection the bytes are dropped, not kept for the next one.
    if (!isConnected())
        return;
    m_socket->write(bytes);
    m_socket->flush();
}

void FakeRfcommPort::hangUp()
{
    if (m_socket)
        m_socket->disconnectFromServer();
}

extern "C" {

int __real_socket(int domain, int type, int protocol);
int __real_connect(int handle, const sockaddr *address, socklen_t size);
int __real_getsockopt(int handle, int level, int name, void *value, socklen_t *size);

int __wrap_socket(int domain, int type, int protocol)
{
    const bool isRfcomm = domain == AF_BLUETOOTH && protocol == BTPROTO_RFCOMM;
    // The type is passed on with its flags, so a non-blocking socket stays so. The protocol
    // becomes 0, as a local socket knows no RFCOMM.
    const int handle = isRfcomm ? __real_socket(AF_UNIX, type, 0) : __real_socket(domain, type, protocol);
    const QMutexLocker lock(&handlesMutex);
    // The system reuses the numbers of closed handles, so any other new socket must clear an old
    // entry, or its error queries would be counted as RFCOMM.
    if (isRfcomm)
        rfcommHandles.insert(handle);
    else
        rfcommHandles.remove(handle);
    return handle;
}

int __wrap_getsockopt(int handle, int level, int name, void *value, socklen_t *size)
{
    const int result = __real_getsockopt(handle, level, name, value, size);
    const QMutexLocker lock(&handlesMutex);
    // SO_ERROR is how a program learns the outcome of a non-blocking connect.
    if (level == SOL_SOCKET && name == SO_ERROR && rfcommHandles.contains(handle))
        ++reports;
    return result;
}

int __wrap_connect(int handle, const sockaddr *address, socklen_t size)
{
    if (address->sa_family != AF_BLUETOOTH)
        return __real_connect(handle, address, size);

    ++attempts;
    const auto *peer = reinterpret_cast<const sockaddr_rc *>(address);
    char text[sizeof "00:11:22:33:44:55"];
    ba2str(&peer->rc_bdaddr, text);
    sockaddr_un local{AF_UNIX, {}};
    qstrncpy(local.sun_path, QFile::encodeName(socketPath(text, peer->rc_channel)), sizeof local.sun_path);
    // A radio connection is never made at once.
    errno = __real_connect(handle, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0 ? EINPROGRESS : EHOSTDOWN;
    // Even a local connection that was made at once is reported as in progress, so the caller has
    // to wait for the socket and ask for SO_ERROR. Any failure looks like a device that is out of
    // reach.
    return -1;
}
}
