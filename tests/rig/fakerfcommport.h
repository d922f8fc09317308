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
    /// How many times the program has asked whether an RFCOMM connection has come up, to any address. Once it has,
    /// the news of that connection is on its way to the program's GUI thread, however late that thread looks: a test
    /// that waits for this without running its event loop has a connect that comes late.
    static int connectsReported();

    /// The bytes that are sent and not yet delivered.
    qint64 backlog() const;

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
