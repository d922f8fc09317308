/*
 * Answers each request with the bytes stored in responses under its path, over TLS if a
 * configuration was given, and then closes the connection. The requested path is recorded first,
 * even if there is no answer for it.
 */
#include "updateserver.h"

#include <QSslSocket>

UpdateServer::UpdateServer(std::optional<QSslConfiguration> tls)
    : m_tls(std::move(tls))
{
    listen(QHostAddress::LocalHost);
}

QByteArray UpdateServer::response(const QByteArray &body, const QByteArray &status)
{
    return "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\n\r\n" + body;
}

QByteArray UpdateServer::address() const
{
    return QByteArray(m_tls ? "https" : "http") + "://127.0.0.1:" + QByteArray::number(serverPort());
}

void UpdateServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    if (m_tls) {
        socket->setSslConfiguration(*m_tls);
        socket->startServerEncryption();
    }
    connect(socket, &QIODevice::readyRead, this, [this, socket] {
        // A request may arrive in parts. peek() leaves them in the buffer until the blank line
        // that ends the headers is there.
        if (!socket->peek(socket->bytesAvailable()).endsWith("\r\n\r\n"))
            return;
        // "GET /f HTTP/1.1" gives "/f", still percent-encoded, so responses needs its keys in that
        // form.
        const QByteArray path = socket->readAll().split(' ').value(1);
        requestedPaths.append(path);
        if (responses.contains(path)) {
            socket->write(responses[path]);
            socket->disconnectFromHost();
        }
    });
}
