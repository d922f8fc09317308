#include "vornhidworker.h"

#include "vornkit/logging.h"

#include <QThread>

#include <hidapi.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr int reportSize = 65;
constexpr int maximumPayload = 63;
constexpr int writeAttempts = 4;
constexpr int readTimeoutMs = 1000;
/// Every read of an unplugged radar fails at once, until its removal is noticed.
constexpr int pauseAfterReadErrorMs = 100;
/// Reports that are waiting already go to the channel together, so that a download wakes the GUI thread and the
/// transfer's thread once for many reports rather than once for each.
constexpr int mostReportsAtOnce = 64;
/// A full report says that the radar had more to send. While such a stream flows, the reader lets the next few reports
/// gather in the kernel's queue, which holds 64, rather than wake for each one: hidraw gives one report a read, and a
/// wake-up for every report costs more than the report. A shorter report ends what the radar sent, and the reader
/// waits for the next at once, so that an answer is handed on as soon as it comes. The wait is short, as the end of a
/// stream that comes during it waits too: that is where the radar waits for the workbench's answer.
constexpr std::chrono::microseconds streamGathering{2000};

using Report = std::array<unsigned char, reportSize>;

QByteArray payloadOf(const Report &report, int bytesRead)
{
    const int length = std::min(report[0] % (maximumPayload + 1), bytesRead - 1);
    return QByteArray(reinterpret_cast<const char *>(&report[1]), length);
}

} // namespace

/// The writer thread's side, shared with it so that a thread still caught in the kernel may outlive the worker.
/// hid_write() cannot be interrupted: a device that takes no reports keeps it for the kernel's own time-out.
struct VornHidWorker::Writer {
    explicit Writer(std::shared_ptr<hid_device> device)
        : handle(std::move(device))
    {}

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopped || !pending.empty(); });
            if (stopped)
                return;
            const Report report = pending.front();
            pending.pop_front();
            sending = true;
            reportSince = std::chrono::steady_clock::now();
            lock.unlock();
            bool sent = false;
            for (int attempt = 0; attempt < writeAttempts && !sent && !abandoned && !stopped; ++attempt)
                sent = hid_write(handle.get(), report.data(), report.size()) > 0;
            lock.lock();
            sending = false;
            if (!sent) {
                failed = true;
                pending.clear();
            }
            // The caller waits for the last report alone: it learns of the others' progress from reportSince.
            if (pending.empty())
                changed.notify_all();
        }
    }

    const std::shared_ptr<hid_device> handle;
    std::mutex mutex;
    std::condition_variable changed;
    /// Handed over and not yet taken by the thread, in order.
    std::deque<Report> pending;
    /// The thread is in hid_write().
    bool sending = false;
    /// When the thread took the report that it sends, or sent last.
    std::chrono::steady_clock::time_point reportSince;
    /// A report of the caller's was not taken; what followed it was dropped.
    bool failed = false;
    /// The caller has given up on the report in hand, so no further attempt is made.
    std::atomic<bool> abandoned = false;
    std::atomic<bool> stopped = false;
};

VornHidWorker::VornHidWorker(std::shared_ptr<hid_device> handle, QObject *parent)
    : QObject(parent)
    , m_handle(std::move(handle))
    , m_writer(std::make_shared<Writer>(m_handle))
{
    std::thread([writer = m_writer] { writer->run(); }).detach();
}

VornHidWorker::~VornHidWorker()
{
    stop();
    qCDebug(vornkitLog) << "VornHidWorker destructor";
}

void VornHidWorker::stop()
{
    m_stopped = true;
    const std::lock_guard lock(m_writer->mutex);
    m_writer->stopped = true;
    m_writer->changed.notify_all();
}

void VornHidWorker::write(const QByteArray &data)
{
    if (data.isEmpty() || m_stopped)
        return;
    if (!writeReports(data) && !m_stopped)
        emit writeFailed();
}

bool VornHidWorker::writeReports(const QByteArray &data)
{
    Writer &writer = *m_writer;
    std::unique_lock lock(writer.mutex);
    // A report given up on earlier is still with the kernel: the radar takes nothing.
    if (writer.sending || !writer.pending.empty())
        return false;
    for (int sent = 0; sent < data.size(); sent += maximumPayload) {
        const int length = std::min<int>(maximumPayload, data.size() - sent);
        // The radar numbers no reports, which hidapi is told by a leading 0.
        Report &report = writer.pending.emplace_back();
        report = {0, static_cast<unsigned char>(length)};
        std::copy_n(data.constData() + sent, length, &report[2]);
    }
    writer.failed = false;
    writer.abandoned = false;
    // Now, rather than when the thread wakes: the first report's time runs from here.
    writer.reportSince = std::chrono::steady_clock::now();
    writer.changed.notify_all();
    // The thread is handed every report at once and tells only of the end, so that the caller wakes once for all of
    // them. Each report still has its own deadline, from when the one before it was done.
    const auto done = [&] { return (writer.pending.empty() && !writer.sending) || writer.stopped; };
    for (;;) {
        const auto since = writer.reportSince;
        if (writer.changed.wait_until(lock, since + reportDeadline, done))
            return !writer.failed && !writer.stopped;
        if (writer.reportSince == since)
            break;
    }
    writer.pending.clear();
    writer.abandoned = true;
    qCDebug(vornkitLog) << "A report missed its deadline";
    return false;
}

void VornHidWorker::primeRx()
{
    qCDebug(vornkitLog) << "VornHidWorker::primeRx";
    if (thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(this, &VornHidWorker::primeRx, Qt::QueuedConnection);
        return;
    }
    Report report;
    while (!m_stopped) {
        int bytesRead = hid_read_timeout(m_handle.get(), report.data(), report.size(), readTimeoutMs);
        if (bytesRead < 0)
            QThread::msleep(pauseAfterReadErrorMs);
        if (bytesRead <= 0)
            continue;
        QByteArray payloads = payloadOf(report, bytesRead);
        int lastPayload = payloads.size();
        for (int taken = 1; taken < mostReportsAtOnce; ++taken) {
            if ((bytesRead = hid_read_timeout(m_handle.get(), report.data(), report.size(), 0)) <= 0)
                break;
            const QByteArray payload = payloadOf(report, bytesRead);
            payloads += payload;
            lastPayload = payload.size();
        }
        emit dataReceived(payloads);
        if (lastPayload == maximumPayload)
            std::this_thread::sleep_for(streamGathering);
    }
}
