#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <memory>

struct hid_device_;

/// Turns a byte stream into the reports of an open HID device and back. Lives on its channel's reader thread, where
/// only primeRx() runs; its reports go out on a writer thread of its own, so that a radar that stops taking them
/// holds a caller of write() no longer than a report's deadline.
class VornHidWorker : public QObject
{
    Q_OBJECT

public:
    /// The worker and its writer share the handle, whose last holder closes it.
    explicit VornHidWorker(std::shared_ptr<hid_device_> handle, QObject *parent = nullptr);
    ~VornHidWorker() override;

    /// How long one report may take, all attempts together. Tests may shorten it.
    static inline std::chrono::milliseconds reportDeadline{4 * 1000};

    /// Ends reading, within one read time-out, and any write in progress.
    void stop();
    /// Runs on the caller's thread and returns once every report is sent or one has failed. What follows a report
    /// that the radar does not take in time is dropped, and writeFailed() tells of it.
    void write(const QByteArray &data);

public slots:
    /// Reads until stop(). Called from another thread, it posts itself to its own. While the radar sends full reports,
    /// it reads them a few at a time.
    void primeRx();

signals:
    /// The payloads of one or more reports, in order.
    void dataReceived(QByteArray payloads);
    /// Emitted on the thread of the write() that failed.
    void writeFailed();

private:
    struct Writer;

    /// Hands every report of the data to the writer and waits until they are sent, one has failed, or one has not
    /// been taken within its deadline.
    bool writeReports(const QByteArray &data);

    const std::shared_ptr<hid_device_> m_handle;
    const std::shared_ptr<Writer> m_writer;
    std::atomic<bool> m_stopped = false;
};
