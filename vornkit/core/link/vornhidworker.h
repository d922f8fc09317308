#pragma once

#include <QObject>

#include <atomic>

struct hid_device_;

/// Turns a byte stream into the reports of an open HID device and back. Lives on its channel's reader thread, where
/// only primeRx() runs.
class VornHidWorker : public QObject
{
    Q_OBJECT

public:
    /// The handle stays the channel's.
    explicit VornHidWorker(hid_device_ *handle, QObject *parent = nullptr);
    ~VornHidWorker() override;

    /// Ends reading, within one read time-out, and any write in progress.
    void stop();
    /// Runs on the caller's thread. What follows a report that the radar will not take is dropped.
    void write(const QByteArray &data);

public slots:
    /// Reads until stop(). Called from another thread, it posts itself to its own.
    void primeRx();

signals:
    void dataReceived(QByteArray payload);

private:
    bool writeReport(const QByteArray &payload);

    hid_device_ *const m_handle;
    std::atomic<bool> m_stopped = false;
};
