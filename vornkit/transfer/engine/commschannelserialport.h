#pragma once

#include "serialport.h"

#include <QObject>

#include <memory>

class ICommsChannel;

/// A comms channel as a byte stream. Lives on the thread that reads. On the channel's own thread a read that waits
/// goes on processing the thread's events, which bring the bytes; on any other thread it waits on a condition, and
/// the channel's thread hands the bytes over directly. Its user claims the channel before, and releases it afterwards.
class CommsChannelSerialPort : public QObject, public SerialPort
{
    Q_OBJECT

public:
    /// What already waits in the channel is read first.
    explicit CommsChannelSerialPort(ICommsChannel *channel);
    ~CommsChannelSerialPort() override;

    bool clearWriteBuffer() override;
    void abort() override;
    /// Also true once the channel has closed.
    bool isAborted() const override;
    bool write(const char *bytes, quint32 length) override;
    bool flush() override;
    bool read(char *buffer, quint32 count, quint32 *received, quint16 timeout) override;
    bool readSome(char *buffer, quint32 capacity, quint32 *received, quint16 timeout) override;
    void unread(const char *bytes, quint32 length) override;
    /// Also sends what was written before, in the same piece.
    bool writeWhole(const QByteArray &bytes) override;

    bool writeBytes(const QByteArray &bytes);

private slots:
    void onDataAvailable();
    void onClosed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
