/*
 * Passes bytes between a BenchRadar and at most one TCP socket. What arrives goes to receive(),
 * and what the radar emits through sent is written at once. m_socket is null exactly while there
 * is no link, and each change of link goes through hangUp(), which also resets the radar's side.
 */
#include "benchserver.h"

#include "benchradar.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <utility>

BenchServer::BenchServer(BenchRadar &radar)
    : m_radar(radar)
{
    setProxy(QNetworkProxy::NoProxy);
    connect(this, &QTcpServer::newConnection, this, &BenchServer::onNewConnection);
    connect(&radar, &BenchRadar::linkLost, this, &BenchServer::hangUp);
    radar.backlog = [this] { return m_socket ? m_socket->bytesToWrite() : 0; };
    connect(&radar, &BenchRadar::sent, this, [this](const QByteArray &bytes) {
        // At once, rather than once the event loop hears that the socket may be written.
        if (m_socket && m_socket->write(bytes) > 0)
            m_socket->flush();
    });
}

BenchServer::~BenchServer()
{
    // The old function captured this, and the radar may be asked for its backlog after the server
    // is gone.
    m_radar.backlog = [] { return qint64(0); };
    hangUp();
}

void BenchServer::hangUp()
{
    if (!m_socket)
        return;
    // Clearing the pointer and disconnecting first keeps close() from running hangUp() a second
    // time through disconnected.
    QTcpSocket *socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->flush();
    socket->close();
    socket->deleteLater();
    m_radar.resetLink();
}

void BenchServer::onNewConnection()
{
    hangUp();
    m_socket = nextPendingConnection();
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, true);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { m_radar.receive(m_socket->readAll()); });
    connect(m_socket, &QTcpSocket::disconnected, this, &BenchServer::hangUp);
}
