#include "vornhidcommschannel.h"

#include "vornhidworker.h"
#include "vornkit/logging.h"

#include <QThread>

#include <atomic>

#include <hidapi.h>

namespace {

/// An open HID device with the thread that reads it.
class HidLink
{
public:
    explicit HidLink(hid_device *handle)
        : m_handle(handle, hid_close)
        , m_worker(m_handle)
    {
        m_worker.moveToThread(&m_thread);
        m_thread.start();
    }

    ~HidLink()
    {
        qCDebug(vornkitLog) << "terminating hid thread";
        m_worker.stop();
        m_thread.quit();
        m_thread.wait();
        qCDebug(vornkitLog) << "hid thread finishedr";
    }

    VornHidWorker *worker() { return &m_worker; }

private:
    /// The worker's writer may hold it a little longer, while the kernel keeps a report that the radar did not take.
    std::shared_ptr<hid_device> m_handle;
    QThread m_thread;
    VornHidWorker m_worker;
};

} // namespace

struct VornHidCommsChannel::Private {
    QString path;
    /// Null while closed.
    std::unique_ptr<HidLink> link;
    /// Counts the links, so that a failure told late is not taken for one of the next link.
    int generation = 0;
    /// Keeps the link from being replaced under a transfer thread's write.
    QMutex writeMutex;
    /// An onDataAvailable() is on its way to the GUI thread, and will tell of what comes meanwhile too.
    std::atomic<bool> announcing = false;

    void setLink(std::unique_ptr<HidLink> next)
    {
        const QMutexLocker lock(&writeMutex);
        link = std::move(next);
        ++generation;
    }
};

VornHidCommsChannel::VornHidCommsChannel(const QString &path, const QString &name, QObject *parent)
    : VornCommsChannel(name, parent)
    , d(std::make_unique<Private>())
{
    d->path = path;
}

VornHidCommsChannel::~VornHidCommsChannel() = default;

int VornHidCommsChannel::write(const QByteArray &data)
{
    const QMutexLocker lock(&d->writeMutex);
    if (d->link)
        d->link->worker()->write(data);
    return 0;
}

void VornHidCommsChannel::open()
{
    if (!d->link) {
        const int initialized = hid_init();
        qCDebug(vornkitLog) << "hid_init:" << initialized;
        hid_device *handle = hid_open_path(d->path.toLatin1());
        qCDebug(vornkitLog) << "hid_open_path:" << handle;
        if (!handle) {
            qCWarning(vornkitLog) << "Cannot open the radar at" << d->path << "- is the udev rule installed?";
            return;
        }
        d->setLink(std::make_unique<HidLink>(handle));
        // On the reader's thread: a transfer waits for the bytes, not for the GUI thread, which may be drawing its
        // progress meanwhile.
        connect(d->link->worker(), &VornHidWorker::dataReceived, this, &VornHidCommsChannel::onDataReceived,
                Qt::DirectConnection);
        // Queued also from the GUI thread: the writer may be a command client in the middle of its send().
        connect(
            d->link->worker(), &VornHidWorker::writeFailed, this,
            [this, generation = d->generation] {
                if (d->link && d->generation == generation)
                    onWriteFailed();
            },
            Qt::QueuedConnection);
        d->link->worker()->primeRx();
        if (addConnectionEntry())
            showIdle(linkUp);
    }
    emit opened();
}

void VornHidCommsChannel::close()
{
    qCDebug(vornkitLog) << "quitting hid worker";
    if (d->link)
        d->link->worker()->stop();
    qCDebug(vornkitLog) << "quit!";
    d->setLink(nullptr);
    removeConnectionEntry();
    qCDebug(vornkitLog) << "emitting closed()";
    emit closed();
}

void VornHidCommsChannel::onWriteFailed()
{
    qCWarning(vornkitLog) << "A report could not be sent in time to the radar at" << d->path;
    emit error(ConnectionLost);
    close();
}

void VornHidCommsChannel::onDataReceived(const QByteArray &chunk)
{
    // The input listener, a transfer's reader on a thread of its own, is told here at once. What it takes wakes the
    // GUI thread for nothing, which during a download would be once for every few reports.
    if (!store(chunk))
        return;
    if (!d->announcing.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                d->announcing = false;
                emit onDataAvailable();
            },
            Qt::QueuedConnection);
    }
}
