#pragma once

#include "vornkit/transfer/engine/serialport.h"

#include <QByteArray>

#include <algorithm>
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
    /// Gives what the peer last said, as far as it goes, so that the engine reads in bulk as from a real link.
    bool readSome(char *buffer, quint32 capacity, quint32 *received, quint16) override
    {
        *received = 0;
        while (m_position == m_pending.size() && !m_aborted) {
            m_pending = m_peer(std::exchange(m_written, {}));
            m_position = 0;
            m_aborted = m_pending.isEmpty();
        }
        if (m_aborted || capacity == 0)
            return true;
        *received = qMin(capacity, quint32(m_pending.size() - m_position));
        std::copy_n(m_pending.constData() + m_position, *received, buffer);
        m_position += int(*received);
        return false;
    }
    void unread(const char *bytes, quint32 length) override
    {
        m_pending = QByteArray(bytes, int(length)) + m_pending.mid(m_position);
        m_position = 0;
    }

private:
    Peer m_peer;
    QByteArray m_written;
    QByteArray m_pending;
    int m_position = 0;
    bool m_aborted = false;
};
