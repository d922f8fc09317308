#pragma once

#include <QObject>

#include <memory>

/// One RFCOMM connection to channel 1 of a Bluetooth address. Lives on a thread of its own, on which nothing blocks.
/// What it has received and nobody has read is held up to maxWaitingBytes; more is dropped.
/// Its slots and readAll() may be called from any thread, and it is destroyed from the one that made it.
class BluetoothSocket : public QObject
{
    Q_OBJECT

public:
    enum BluetoothSocketError { ConnectError = 0, TransferError = 1 };
    Q_ENUM(BluetoothSocketError)

    static constexpr qsizetype maxWaitingBytes = 4 * 1024 * 1024;

    BluetoothSocket();
    ~BluetoothSocket() override;

    QByteArray readAll();

public slots:
    /// Ignored while connecting or connected. The address has the form "00:11:22:AA:BB:CC". The news of this attempt,
    /// and of the link that it makes, carries the attempt's number, so that news of an abandoned one can be told apart.
    void connect(const QString &address, quint64 attempt = 0);
    /// Sends every byte, as fast as the peer takes them. Dropped unless connected.
    void send(const QByteArray &data);
    void close();

signals:
    void connected(quint64 attempt);
    void disconnected(quint64 attempt);
    /// The code is the system's error number, or 0 when the peer closed the connection.
    void error(BluetoothSocket::BluetoothSocketError kind, int code, quint64 attempt);
    void readyRead();

private:
    void attemptConnection();
    void finishAttempt(int code);
    void onNotifierActivated();
    void onWritable();
    void flush();
    void loseConnection(int code);

    struct Private;
    std::unique_ptr<Private> d;
};
