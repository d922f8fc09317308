#include "commschannelserialport.h"

#include "fifo.h"
#include "interfaces/icommschannel.h"
#include "vornkit/logging.h"

#include <QDeadlineTimer>

#include <atomic>

namespace {
constexpr quint32 writeBufferSize = 255;
}

struct CommsChannelSerialPort::Private {
    ICommsChannel *channel = nullptr;
    QByteArray pending;
    Fifo queue;
    std::atomic<bool> aborted = false;
    std::atomic<bool> closed = false;
};

CommsChannelSerialPort::CommsChannelSerialPort(ICommsChannel *channel)
    : d(std::make_unique<Private>())
{
    d->channel = channel;
    // Connected first: bytes that arrive in between would otherwise lie in the channel unannounced.
    connect(channel->object(), SIGNAL(onDataAvailable()), this, SLOT(onDataAvailable()));
    connect(channel->object(), SIGNAL(closed()), this, SLOT(onClosed()));
    onDataAvailable();
}

CommsChannelSerialPort::~CommsChannelSerialPort() = default;

bool CommsChannelSerialPort::clearWriteBuffer()
{
    d->pending.clear();
    return false;
}

void CommsChannelSerialPort::abort()
{
    d->aborted = true;
    d->queue.wake();
}

bool CommsChannelSerialPort::isAborted() const
{
    return d->aborted || d->closed;
}

bool CommsChannelSerialPort::write(const char *bytes, quint32 length)
{
    while (length > 0) {
        const quint32 piece = qMin(length, writeBufferSize - d->pending.size());
        d->pending.append(bytes, int(piece));
        bytes += piece;
        length -= piece;
        if (d->pending.size() == writeBufferSize)
            flush();
    }
    return false;
}

bool CommsChannelSerialPort::flush()
{
    if (!d->pending.isEmpty())
        d->channel->write(std::exchange(d->pending, {}));
    return false;
}

bool CommsChannelSerialPort::read(char *buffer, quint32 count, quint32 *received, quint16 timeout)
{
    // The engine reads byte by byte, and a look at the clock costs more than the rest of such a read.
    if (count == 1 && !d->queue.isEmpty()) {
        *received = 1;
        return !d->queue.getByte(buffer, 0);
    }

    *received = 0;
    const QDeadlineTimer deadline(timeout, Qt::PreciseTimer);
    while (*received < count) {
        const int remaining = d->aborted ? 0 : int(deadline.remainingTime());
        if (d->queue.getByte(buffer + *received, remaining))
            ++*received;
        if (remaining == 0)
            break;
    }
    return *received < count;
}

bool CommsChannelSerialPort::writeBytes(const QByteArray &bytes)
{
    return write(bytes.constData(), bytes.size());
}

void CommsChannelSerialPort::onDataAvailable()
{
    d->queue.onBytesReceived(d->channel->readAll());
}

void CommsChannelSerialPort::onClosed()
{
    qCDebug(vornkitLog) << "CommsChannelSerialPort::onClosed";
    d->closed = true;
}
