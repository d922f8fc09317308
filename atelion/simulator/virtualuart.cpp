/*
 * Gathers bytes written on any thread and emits them together on its own. The first bytes in an
 * empty batch start a single-shot timer, and whatever is written before it fires joins them.
 */
#include "virtualuart.h"

#include <QTimer>

#include <mutex>

using namespace std::chrono_literals;

namespace {

constexpr int largestBatch = 8 * 1024;
constexpr auto batchInterval = 40ms;

} // namespace

struct VirtualUart::Private {
    std::mutex mutex;
    QByteArray batch;
    QTimer timer;
};

VirtualUart::VirtualUart()
    : d(std::make_unique<Private>())
{
    d->timer.setSingleShot(true);
    d->timer.setInterval(batchInterval);
    connect(&d->timer, &QTimer::timeout, this, &VirtualUart::deliverBytes);
}

VirtualUart::~VirtualUart() = default;

void VirtualUart::write(const QByteArray &bytes)
{
    const std::scoped_lock lock(d->mutex);
    // Queued, because a timer can be started only from its own thread.
    if (d->batch.isEmpty() && !bytes.isEmpty())
        QMetaObject::invokeMethod(&d->timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    d->batch = d->batch.append(bytes).right(largestBatch);
}

void VirtualUart::deliverBytes()
{
    std::unique_lock lock(d->mutex);
    const QByteArray bytes = std::exchange(d->batch, {});
    // Released first, so that writers need not wait for the listeners.
    lock.unlock();
    emit received(bytes);
}
