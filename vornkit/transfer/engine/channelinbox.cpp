#include "channelinbox.h"

#include "interfaces/channelframe.h"
#include "vornkit/logging.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <atomic>

struct ChannelInbox::Shared {
    int available() const { return bytes.size() - next; }

    /// What has come in the channel since, unless the inbox has gone.
    void fetch(ICommsChannel *channel)
    {
        const QMutexLocker lock(&mutex);
        if (!attached)
            return;
        if (next == bytes.size()) {
            // All has been taken: the channel's bytes are kept as they come, uncopied.
            bytes = channel->readAll();
            next = 0;
        } else {
            // Taken bytes are dropped once they are the greater part, so that a lagging reader costs no copying.
            if (next > bytes.size() / 2)
                bytes.remove(0, std::exchange(next, 0));
            bytes += channel->readAll();
        }
        arrived.wakeAll();
    }

    mutable QMutex mutex;
    QWaitCondition arrived;
    QByteArray bytes;
    /// The first byte not yet taken.
    int next = 0;
    bool stopped = false;
    /// Until the inbox goes: from then on the bytes are the channel's next reader's.
    bool attached = true;
    std::atomic<bool> closed = false;
};

namespace {

class Feeder : public QObject
{
    Q_OBJECT

public:
    Feeder(std::shared_ptr<ChannelInbox::Shared> shared, ICommsChannel *channel)
        : m_shared(std::move(shared))
        , m_channel(channel)
    {}

public slots:
    void onDataAvailable() { m_shared->fetch(m_channel); }

    void onClosed()
    {
        qCDebug(vornkitLog) << "CommsChannelSerialPort::onClosed";
        m_shared->closed = true;
    }

private:
    const std::shared_ptr<ChannelInbox::Shared> m_shared;
    ICommsChannel *const m_channel;
};

} // namespace

ChannelInbox::ChannelInbox(ICommsChannel *channel)
    : d(std::make_shared<Shared>())
{
    auto *feeder = new Feeder(d, channel);
    feeder->moveToThread(channel->object()->thread());
    // Connected first: bytes that arrive in between would otherwise lie in the channel unannounced.
    m_frame = dynamic_cast<ChannelFrame *>(channel);
    if (m_frame)
        m_frame->setInputListener([shared = d, channel] { shared->fetch(channel); });
    else
        QObject::connect(channel->object(), SIGNAL(onDataAvailable()), feeder, SLOT(onDataAvailable()));
    QObject::connect(channel->object(), SIGNAL(closed()), feeder, SLOT(onClosed()));
    m_feeder = feeder;
    // Made on this thread, but safe: the channel's readAll() is.
    d->fetch(channel);
}

ChannelInbox::~ChannelInbox()
{
    // Returns once the listener has finished, on whichever thread it runs.
    if (m_frame)
        m_frame->setInputListener({});
    {
        const QMutexLocker lock(&d->mutex);
        d->attached = false;
    }
    // The channel's thread may be in one of its slots right now.
    m_feeder->deleteLater();
}

quint32 ChannelInbox::take(char *buffer, quint32 capacity, int timeout)
{
    QMutexLocker lock(&d->mutex);
    if (d->available() == 0 && timeout > 0) {
        const QDeadlineTimer deadline(timeout, Qt::PreciseTimer);
        while (d->available() == 0 && !d->stopped && d->arrived.wait(&d->mutex, deadline)) {
        }
    }
    const quint32 count = qMin(capacity, quint32(d->available()));
    std::copy_n(d->bytes.constData() + d->next, count, buffer);
    d->next += int(count);
    return count;
}

bool ChannelInbox::isEmpty() const
{
    const QMutexLocker lock(&d->mutex);
    return d->available() == 0;
}

void ChannelInbox::unread(const char *bytes, quint32 length)
{
    const QMutexLocker lock(&d->mutex);
    d->bytes.insert(d->next, bytes, int(length));
}

void ChannelInbox::stop()
{
    const QMutexLocker lock(&d->mutex);
    d->stopped = true;
    d->arrived.wakeAll();
}

bool ChannelInbox::isClosed() const
{
    return d->closed;
}

#include "channelinbox.moc"
