#pragma once

#include <QObject>

#include <memory>

/// A HID device behind a substitute for hidapi: in a program that uses this class, hid_open_path() finds only these.
/// Lives on the test's thread; the substitute's calls are safe on any, and writes block only while reports are refused.
class FakeHidPort : public QObject
{
    Q_OBJECT

public:
    explicit FakeHidPort(const QString &path);
    /// As when the cable is pulled: handles that are still open fail from now on.
    ~FakeHidPort() override;

    /// Queues the bytes for the computer, in as many full-size input reports as they need.
    void send(const QByteArray &bytes);
    /// Queues one input report exactly as given.
    void sendReport(const QByteArray &report);

    /// The bytes of the input reports that are queued and not yet read.
    qint64 backlog() const;

    /// Makes that many of the coming writes fail.
    void failWrites(int count);
    /// Each write takes that long before the radar has the report, as a radar that reads slowly.
    void setWriteTime(int milliseconds);
    void setReadsFailing(bool failing);
    /// As a radar that stops reading: each write waits, as the kernel does, until the radar reads again, is unplugged
    /// or the kernel's time-out has passed, and then fails.
    void setRefusingReports(bool refusing);
    /// Writes that are waiting now, and writes that waited and have returned.
    int heldWrites() const;
    int endedHeldWrites() const;
    int failedReads() const;
    int openHandles() const;

    /// Reads time out early, so that closing a channel does not cost each test a second.
    static inline int longestReadMs = 10;
    /// The kernel's time-out for a report that the device does not take.
    static inline int refusedWriteMs = 5000;

    struct State;

signals:
    /// A whole output report, from its report number on. Emitted on the writer's thread.
    void reportWritten(const QByteArray &report);
    /// That report's payload.
    void received(const QByteArray &bytes);

private:
    const QString m_path;
    const std::shared_ptr<State> m_state;
};
