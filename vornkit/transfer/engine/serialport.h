#pragma once

#include <QByteArray>

/// A byte stream with buffered writes and reads that wait. Used on one thread, except for abort() and isAborted().
/// The results of the stream operations are true on failure.
class SerialPort
{
public:
    /// Drops what was written and not yet sent.
    virtual bool clearWriteBuffer() = 0;
    /// Tells the reader to give up, for good: from now on no read waits.
    virtual void abort() = 0;
    virtual bool isAborted() const = 0;
    virtual bool write(const char *bytes, quint32 length) = 0;
    virtual bool flush() = 0;
    /// Fails when fewer than count bytes came within the time-out, which is in milliseconds for the whole call.
    virtual bool read(char *buffer, quint32 count, quint32 *received, quint16 timeout) = 0;

    /// Waits up to the time-out for a first byte, then gives what has come, up to the capacity. Fails when nothing
    /// came. A port that does not know what has come gives one byte.
    virtual bool readSome(char *buffer, quint32 capacity, quint32 *received, quint16 timeout)
    {
        return read(buffer, qMin(capacity, 1u), received, timeout);
    }
    /// Takes back bytes that readSome() gave but their reader did not use, to be read again first. A port whose
    /// readSome() gives more than one byte must keep them.
    virtual void unread(const char *bytes, quint32 length)
    {
        Q_UNUSED(bytes);
        Q_ASSERT(length == 0);
    }
    /// Writes bytes that belong together, such as frames, and flushes them: in one piece, where the port can, and
    /// shared rather than copied where it hands them on as they are.
    virtual bool writeWhole(const QByteArray &bytes)
    {
        write(bytes.constData(), quint32(bytes.size()));
        return flush();
    }

protected:
    ~SerialPort() = default;
};
