#include "vornhidcommschannel.h"

#include "vornhidworker.h"
#include "vornkit/logging.h"

#include <QThread>

#include <hidapi.h>

namespace {

/// An open HID device with the thread that reads it.
class HidLink
{
public:
    explicit HidLink(hid_device *handle)
        : m_handle(handle, hid_close)
        , m_worker(handle)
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
    std::unique_ptr<hid_device, decltype(&hid_close)> m_handle;
    QThread m_thread;
    VornHidWorker m_worker;
};

} // namespace

struct VornHidCommsChannel::Private {
    QString path;
    /// Null while closed.
    std::unique_ptr<HidLink> link;
    /// Keeps the link from being replaced under a transfer thread's write.
    QMutex writeMutex;

    void setLink(std::unique_ptr<HidLink> next)
    {
        const QMutexLocker lock(&writeMutex);
        link = std::move(next);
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
        connect(d->link->worker(), &VornHidWorker::dataReceived, this, &VornHidCommsChannel::onDataReceived,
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

void VornHidCommsChannel::onDataReceived(const QByteArray &chunk)
{
    receive(chunk);
}
