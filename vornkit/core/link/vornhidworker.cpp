#include "vornhidworker.h"

#include "vornkit/logging.h"

#include <QThread>

#include <hidapi.h>

#include <algorithm>
#include <array>

namespace {

constexpr int reportSize = 65;
constexpr int maximumPayload = 63;
constexpr int writeAttempts = 4;
constexpr int readTimeoutMs = 1000;
/// Every read of an unplugged radar fails at once, until its removal is noticed.
constexpr int pauseAfterReadErrorMs = 100;

using Report = std::array<unsigned char, reportSize>;

QByteArray payloadOf(const Report &report, int bytesRead)
{
    const int length = std::min(report[0] % (maximumPayload + 1), bytesRead - 1);
    return QByteArray(reinterpret_cast<const char *>(&report[1]), length);
}

} // namespace

VornHidWorker::VornHidWorker(hid_device *handle, QObject *parent)
    : QObject(parent)
    , m_handle(handle)
{}

VornHidWorker::~VornHidWorker()
{
    qCDebug(vornkitLog) << "VornHidWorker destructor";
}

void VornHidWorker::stop()
{
    m_stopped = true;
}

void VornHidWorker::write(const QByteArray &data)
{
    for (int sent = 0; sent < data.size() && !m_stopped; sent += maximumPayload) {
        if (!writeReport(data.mid(sent, maximumPayload)))
            return;
    }
}

bool VornHidWorker::writeReport(const QByteArray &payload)
{
    // The radar numbers no reports, which hidapi is told by a leading 0.
    Report report{0, static_cast<unsigned char>(payload.size())};
    std::copy(payload.begin(), payload.end(), &report[2]);
    for (int attempt = 0; attempt < writeAttempts; ++attempt) {
        if (hid_write(m_handle, report.data(), report.size()) > 0)
            return true;
    }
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
        const int bytesRead = hid_read_timeout(m_handle, report.data(), report.size(), readTimeoutMs);
        if (bytesRead > 0)
            emit dataReceived(payloadOf(report, bytesRead));
        else if (bytesRead < 0)
            QThread::msleep(pauseAfterReadErrorMs);
    }
}
