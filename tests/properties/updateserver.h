#pragma once

#include <QHash>
#include <QSslConfiguration>
#include <QTcpServer>

#include <optional>

/// An HTTP server on loopback. It keeps silent when asked for a path for which it has no response.
class UpdateServer : public QTcpServer
{
public:
    explicit UpdateServer(std::optional<QSslConfiguration> tls = {});

    static QByteArray response(const QByteArray &body, const QByteArray &status = "200 OK");
    QByteArray address() const;

    QHash<QByteArray, QByteArray> responses;
    QByteArrayList requestedPaths;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::optional<QSslConfiguration> m_tls;
};
