#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

/// RFCOMM channel 1 of a Bluetooth address. In a program that uses this class, an RFCOMM socket is a local one, and
/// connecting it reaches only these. Lives on the test's thread.
class FakeRfcommPort : public QObject
{
    Q_OBJECT

public:
    explicit FakeRfcommPort(const QString &address);
    ~FakeRfcommPort() override;

    /// How many RFCOMM connections the program has tried to make, to any address.
    static int connectAttempts();

    bool isConnected() const;
    void send(const QByteArray &bytes);
    /// Ends the connection after what has been sent, and goes on listening.
    void hangUp();

signals:
    void received(const QByteArray &bytes);
    /// A new connection has replaced the last.
    void connected();

private:
    QLocalServer m_server;
    QPointer<QLocalSocket> m_socket;
};
