#pragma once

#include "vornkit/transfer/engine/serialport.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

/// A serial port without a channel, for an engine that plays the computer's peer on a thread of its own.
class PipePort final : public SerialPort
{
public:
    /// The function gets each flushed piece, on the engine's thread.
    explicit PipePort(std::function<void(const QByteArray &bytes)> output);

    /// Both are safe on any thread.
    void feed(const QByteArray &bytes);
    QByteArray takeUnread();

    bool clearWriteBuffer() override;
    void abort() override;
    bool isAborted() const override { return m_aborted; }
    bool write(const char *bytes, quint32 length) override;
    bool flush() override;
    bool read(char *buffer, quint32 count, quint32 *received, quint16 timeout) override;
    bool readSome(char *buffer, quint32 capacity, quint32 *received, quint16 timeout) override;
    void unread(const char *bytes, quint32 length) override;

private:
    const std::function<void(const QByteArray &)> m_output;
    QByteArray m_unsent;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_input;
    int m_readPosition = 0;
    std::atomic<bool> m_aborted = false;
};
