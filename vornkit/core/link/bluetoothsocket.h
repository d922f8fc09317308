#pragma once

#include <QObject>

#include <memory>

/// One RFCOMM connection to channel 1 of a Bluetooth address. Lives on a thread of its own, on which nothing blocks.
/// Its slots and readAll() may be called from any thread, and it is destroyed from the one that made it.
class BluetoothSocket : public QObject
{
    Q_OBJECT

public:
    enum BluetoothSocketError { ConnectError = 0, TransferError = 1 };
    Q_ENUM(BluetoothSocketError)

    BluetoothSocket();
    ~BluetoothSocket() override;

    QByteArray readAll();

public slots:
    /// Ignored while connecting or connected. The address has the form "00:11:22:AA:BB:CC".
    void connect(const QString &address);
    /// Sends every byte, as fast as the peer takes them. Dropped unless connected.
    void send(const QByteArray &data);
    void close();

signals:
    void connected();
    void disconnected();
    /// The code is the system's error number, or 0 when the peer closed the connection.
    void error(BluetoothSocket::BluetoothSocketError kind, int code);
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
