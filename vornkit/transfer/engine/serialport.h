#pragma once

#include <QtGlobal>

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

protected:
    ~SerialPort() = default;
};
