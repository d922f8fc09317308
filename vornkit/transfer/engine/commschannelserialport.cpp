#include "commschannelserialport.h"

#include "channelinbox.h"
#include "fifo.h"
#include "interfaces/icommschannel.h"
#include "vornkit/logging.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

namespace {
constexpr quint32 writeBufferSize = 255;
}

/// Of the queue and the inbox, there is one: the queue for a port on the channel's own thread, which must go on
/// processing its events while it waits, since they bring the bytes; the inbox for a port on any other.
struct CommsChannelSerialPort::Private {
    bool isEmpty() const { return queue ? queue->isEmpty() : inbox->isEmpty(); }

    /// At least one byte when one comes within the time-out; then what has come, up to the capacity.
    quint32 take(char *buffer, quint32 capacity, int timeout)
    {
        if (capacity == 0)
            return 0;
        if (inbox)
            return inbox->take(buffer, capacity, timeout);
        if (!queue->getByte(buffer, timeout))
            return 0;
        quint32 count = 1;
        while (count < capacity && !queue->isEmpty())
            queue->getByte(buffer + count++, 0);
        return count;
    }

    ICommsChannel *channel = nullptr;
    QByteArray pending;
    std::unique_ptr<Fifo> queue;
    std::unique_ptr<ChannelInbox> inbox;
    std::atomic<bool> aborted = false;
    std::atomic<bool> closed = false;
};

CommsChannelSerialPort::CommsChannelSerialPort(ICommsChannel *channel)
    : d(std::make_unique<Private>())
{
    d->channel = channel;
    if (channel->object()->thread() != QThread::currentThread()) {
        d->inbox = std::make_unique<ChannelInbox>(channel);
        return;
    }
    d->queue = std::make_unique<Fifo>();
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
    if (d->inbox)
        d->inbox->stop();
    else
        d->queue->wake();
}

bool CommsChannelSerialPort::isAborted() const
{
    return d->aborted || d->closed || (d->inbox && d->inbox->isClosed());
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

bool CommsChannelSerialPort::writeWhole(const QByteArray &bytes)
{
    // With nothing before them, the bytes go to the channel as they are, shared and not copied.
    if (d->pending.isEmpty()) {
        if (!bytes.isEmpty())
            d->channel->write(bytes);
        return false;
    }
    d->pending += bytes;
    return flush();
}

bool CommsChannelSerialPort::read(char *buffer, quint32 count, quint32 *received, quint16 timeout)
{
    // The engine reads byte by byte, and a look at the clock costs more than the rest of such a read.
    if (count == 1 && !d->isEmpty()) {
        *received = d->take(buffer, 1, 0);
        return false;
    }

    *received = 0;
    const QDeadlineTimer deadline(timeout, Qt::PreciseTimer);
    while (*received < count) {
        const int remaining = d->aborted ? 0 : int(deadline.remainingTime());
        // Once the budget is spent, one byte more is all that may be taken.
        *received += d->take(buffer + *received, remaining == 0 ? 1 : count - *received, remaining);
        if (remaining == 0)
            break;
    }
    return *received < count;
}

bool CommsChannelSerialPort::readSome(char *buffer, quint32 capacity, quint32 *received, quint16 timeout)
{
    *received = d->take(buffer, capacity, d->aborted ? 0 : timeout);
    return *received == 0;
}

void CommsChannelSerialPort::unread(const char *bytes, quint32 length)
{
    if (d->inbox)
        d->inbox->unread(bytes, length);
    else
        d->queue->unget(bytes, int(length));
}

bool CommsChannelSerialPort::writeBytes(const QByteArray &bytes)
{
    return write(bytes.constData(), bytes.size());
}

void CommsChannelSerialPort::onDataAvailable()
{
    d->queue->onBytesReceived(d->channel->readAll());
}

void CommsChannelSerialPort::onClosed()
{
    qCDebug(vornkitLog) << "CommsChannelSerialPort::onClosed";
    d->closed = true;
}
