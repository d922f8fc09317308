/*
 * Plays both a HID radar and the hidapi functions that reach it. hid_open_path() looks a path up
 * in the shared table and gives the handle a share of that port's State. Reports to the computer
 * pass through a queue in State, while hid_write() emits the port's signals directly. One mutex
 * guards the table and all states, and waiting calls release it so that the test can change the
 * state meanwhile.
 */
#include "fakehidport.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QQueue>
#include <QWaitCondition>

#include <hidapi.h>

#include <algorithm>

// Shared by the port and its open handles, so it outlives an unplugged port and a late call on a
// handle can still find out that the port is gone.
struct FakeHidPort::State {
    /// Null once unplugged.
    FakeHidPort *port = nullptr;
    QQueue<QByteArray> reports;
    QWaitCondition reportQueued;
    int writesToFail = 0;
    int writeMs = 0;
    bool readsFailing = false;
    bool refusing = false;
    QWaitCondition refusalChanged;
    int heldWrites = 0;
    int endedHeldWrites = 0;
    int failedReads = 0;
    int openHandles = 0;
};

// hidapi only declares this type, which leaves its content to the implementation.
struct hid_device_ {
    std::shared_ptr<FakeHidPort::State> state;
};

namespace {

// With the length byte in front, a report is 64 bytes.
constexpr int maximumPayload = 63;

/// Guards the list of ports and every port's state.
QMutex mutex;
QHash<QString, std::shared_ptr<FakeHidPort::State>> ports;

} // namespace

FakeHidPort::FakeHidPort(const QString &path)
    : m_path(path)
    , m_state(std::make_shared<State>())
{
    const QMutexLocker lock(&mutex);
    m_state->port = this;
    ports.insert(path, m_state);
}

FakeHidPort::~FakeHidPort()
{
    const QMutexLocker lock(&mutex);
    // Done under the mutex, which hid_write() holds while it emits, so no writer is using the port
    // when it goes. The wake-up then ends writes that are still waiting.
    m_state->port = nullptr;
    m_state->refusalChanged.wakeAll();
    ports.remove(m_path);
}

void FakeHidPort::send(const QByteArray &bytes)
{
    // 130 bytes become reports with 63, 63 and 4 bytes of payload. The first byte of each holds
    // that count, and 0xff fills the rest.
    for (int sent = 0; sent < bytes.size(); sent += maximumPayload) {
        const QByteArray payload = bytes.mid(sent, maximumPayload);
        sendReport(char(payload.size()) + payload.leftJustified(maximumPayload, '\xff'));
    }
}

void FakeHidPort::sendReport(const QByteArray &report)
{
    const QMutexLocker lock(&mutex);
    // Without an open handle the report is dropped, not kept for a later one.
    if (m_state->openHandles > 0)
        m_state->reports.enqueue(report);
    m_state->reportQueued.wakeAll();
}

qint64 FakeHidPort::backlog() const
{
    const QMutexLocker lock(&mutex);
    // Each report counts in full, so even a single byte that waits gives 63.
    return qint64(m_state->reports.size()) * maximumPayload;
}

void FakeHidPort::failWrites(int count)
{
    const QMutexLocker lock(&mutex);
    m_state->writesToFail = count;
}

void FakeHidPort::setWriteTime(int milliseconds)
{
    const QMutexLocker lock(&mutex);
    m_state->writeMs = milliseconds;
}

void FakeHidPort::setReadsFailing(bool failing)
{
    const QMutexLocker lock(&mutex);
    m_state->readsFailing = failing;
}

void FakeHidPort::setRefusingReports(bool refusing)
{
    const QMutexLocker lock(&mutex);
    m_state->refusing = refusing;
    m_state->refusalChanged.wakeAll();
}

int FakeHidPort::heldWrites() const
{
    const QMutexLocker lock(&mutex);
    return m_state->heldWrites;
}

int FakeHidPort::endedHeldWrites() const
{
    const QMutexLocker lock(&mutex);
    return m_state->endedHeldWrites;
}

int FakeHidPort::failedReads() const
{
    const QMutexLocker lock(&mutex);
    return m_state->failedReads;
}

int FakeHidPort::openHandles() const
{
    const QMutexLocker lock(&mutex);
    return m_state->openHandles;
}

int hid_init()
{
    return 0;
}

hid_device *hid_open_path(const char *path)
{
    const QMutexLocker lock(&mutex);
    const auto state = ports.value(path);
    if (!state)
        return nullptr;
    ++state->openHandles;
    return new hid_device{state};
}

void hid_close(hid_device *device)
{
    const QMutexLocker lock(&mutex);
    --device->state->openHandles;
    // Reports that nobody read must not reach the next handle.
    device->state->reports.clear();
    delete device;
}

int hid_write(hid_device *device, const unsigned char *data, size_t length)
{
    const QMutexLocker lock(&mutex);
    FakeHidPort::State &state = *device->state;
    // A held write fails if reports are still refused when its wait ends, by time-out or
    // unplugging. If the refusal is lifted in time, the write goes on below like any other.
    if (state.port && state.refusing) {
        ++state.heldWrites;
        QDeadlineTimer kernelTimeout(FakeHidPort::refusedWriteMs);
        while (state.port && state.refusing && !kernelTimeout.hasExpired())
            state.refusalChanged.wait(&mutex, kernelTimeout);
        --state.heldWrites;
        ++state.endedHeldWrites;
        if (state.refusing)
            return -1;
    }
    if (!state.port)
        return -1;
    if (state.writesToFail > 0) {
        --state.writesToFail;
        return -1;
    }
    // Waiting on refusalChanged lets the destructor cut the delay short; any other wake-up just
    // resumes the wait for the time that is left.
    for (QDeadlineTimer taken(state.writeMs); state.port && !taken.hasExpired();)
        state.refusalChanged.wait(&mutex, taken);
    if (!state.port)
        return -1;
    const QByteArray report(reinterpret_cast<const char *>(data), int(length));
    emit state.port->reportWritten(report);
    // Byte 0 is the report number and byte 1 the payload's length, so the padding is left out. The
    // mutex is still held, so a directly connected slot must not call a method of the port that
    // locks it.
    emit state.port->received(report.mid(2, report[1]));
    return report.size();
}

int hid_read_timeout(hid_device *device, unsigned char *data, size_t length, int milliseconds)
{
    const QMutexLocker lock(&mutex);
    FakeHidPort::State &state = *device->state;
    if (!state.port || state.readsFailing) {
        ++state.failedReads;
        return -1;
    }
    // A single wait is enough: if it ends without a report, the caller gets 0, which is hidapi's
    // time-out.
    if (state.reports.isEmpty())
        state.reportQueued.wait(&mutex, std::min(milliseconds, FakeHidPort::longestReadMs));
    if (state.reports.isEmpty())
        return 0;
    // What does not fit into the caller's buffer is lost with the report.
    const QByteArray report = state.reports.dequeue().left(int(length));
    std::ranges::copy(report, data);
    return report.size();
}
