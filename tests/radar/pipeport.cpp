/*
 * Lets two threads talk through memory as if over a serial port. Bytes for the engine enter by
 * feed() and leave by read() or readSome(), with m_mutex guarding them and m_changed waking a
 * waiting reader. Bytes from the engine gather in m_unsent, without a lock, until flush() hands
 * them to the output function, so writing belongs to one thread.
 */
#include "pipeport.h"

#include <utility>

PipePort::PipePort(std::function<void(const QByteArray &)> output)
    : m_output(std::move(output))
{}

void PipePort::feed(const QByteArray &bytes)
{
    const std::lock_guard lock(m_mutex);
    // Bytes already read are dropped here rather than at each read: with 4 of 10 read, 6 remain
    // and the position returns to 0.
    m_input.remove(0, std::exchange(m_readPosition, 0));
    m_input += bytes;
    m_changed.notify_all();
}

QByteArray PipePort::takeUnread()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_input, {}).mid(std::exchange(m_readPosition, 0));
}

bool PipePort::clearWriteBuffer()
{
    m_unsent.clear();
    // False means success, here as in write() and flush().
    return false;
}

void PipePort::abort()
{
    const std::lock_guard lock(m_mutex);
    // Nothing clears this again, so later reads no longer wait.
    m_aborted = true;
    m_changed.notify_all();
}

bool PipePort::write(const char *bytes, quint32 length)
{
    m_unsent.append(bytes, int(length));
    return false;
}

bool PipePort::flush()
{
    m_output(std::exchange(m_unsent, {}));
    return false;
}

bool PipePort::read(char *buffer, quint32 count, quint32 *received, quint16 timeout)
{
    std::unique_lock lock(m_mutex);
    const auto available = [this] { return quint32(m_input.size() - m_readPosition); };
    if (available() < count && timeout > 0)
        m_changed.wait_for(lock, std::chrono::milliseconds(timeout), [&] { return available() >= count || m_aborted; });

    *received = qMin(count, available());
    std::copy_n(m_input.constData() + m_readPosition, *received, buffer);
    m_readPosition += int(*received);
    // True means too few bytes: if 6 of 10 came before the time-out, the caller gets those 6 and
    // true.
    return *received < count;
}

bool PipePort::readSome(char *buffer, quint32 capacity, quint32 *received, quint16 timeout)
{
    std::unique_lock lock(m_mutex);
    const auto available = [this] { return quint32(m_input.size() - m_readPosition); };
    if (available() == 0 && timeout > 0)
        m_changed.wait_for(lock, std::chrono::milliseconds(timeout), [&] { return available() > 0 || m_aborted; });

    *received = qMin(capacity, available());
    std::copy_n(m_input.constData() + m_readPosition, *received, buffer);
    m_readPosition += int(*received);
    return *received == 0;
}

void PipePort::unread(const char *bytes, quint32 length)
{
    const std::lock_guard lock(m_mutex);
    // Inserted at the read position, the bytes are the next to be read.
    m_input.insert(m_readPosition, bytes, int(length));
}
