#pragma once

#include "vornkit/transfer/engine/serialport.h"

#include <QByteArray>

#include <functional>

/// A serial port whose peer is a function: whenever the engine wants a byte and none waits, the peer is asked for more.
/// Once it has nothing more to say, the port is aborted, so that no read ever waits.
class ScriptedPort : public SerialPort
{
public:
    /// The peer hears what the engine wrote, and answers with the bytes to deliver; empty ends the run.
    using Peer = std::function<QByteArray(const QByteArray &written)>;

    explicit ScriptedPort(Peer peer)
        : m_peer(std::move(peer))
    {}

    bool clearWriteBuffer() override { return false; }
    void abort() override { m_aborted = true; }
    bool isAborted() const override { return m_aborted; }
    bool write(const char *bytes, quint32 length) override
    {
        m_written.append(bytes, int(length));
        return false;
    }
    bool flush() override { return false; }
    bool read(char *buffer, quint32 count, quint32 *received, quint16) override
    {
        *received = 0;
        while (*received < count && !m_aborted) {
            if (m_position == m_pending.size()) {
                m_pending = m_peer(std::exchange(m_written, {}));
                m_position = 0;
                m_aborted = m_pending.isEmpty();
                continue;
            }
            buffer[(*received)++] = m_pending[m_position++];
        }
        return *received < count;
    }

private:
    Peer m_peer;
    QByteArray m_written;
    QByteArray m_pending;
    int m_position = 0;
    bool m_aborted = false;
};
