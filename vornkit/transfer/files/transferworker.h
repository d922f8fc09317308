#pragma once

#include <QObject>

#include <memory>

class CommsChannelSerialPort;
class ICommsChannel;
class ParceloEngine;
class ParceloTransferUpdater;

/// One transfer over a claimed channel. It is made on the GUI thread and doWork() runs on a thread of its own, while
/// the signals are emitted on the worker's own thread, which must go on processing its events. Updates that come
/// faster than twenty a second are merged. See runTransfer().
class TransferWorker : public QObject
{
    Q_OBJECT

public:
    ~TransferWorker() override;

    ICommsChannel *channel() const;
    /// Makes doWork() fail promptly, even if it has not begun yet. Safe on any thread.
    void abort();
    /// Once doWork() has failed and returned: why, as a sentence for the user.
    QString problem() const;

public slots:
    /// Returns when the transfer has ended.
    void doWork();

signals:
    void fileTransferRequest(const QString &name, unsigned int size, bool resumed);
    void fileSkipped();
    void fileTransferUpdate(unsigned int transferred, unsigned int blockBytes);
    void transferComplete();
    void transferFailed();

protected:
    TransferWorker(ICommsChannel *channel, QObject *parent);

    virtual void transfer(ParceloEngine &engine, ParceloTransferUpdater &updater, CommsChannelSerialPort &port) = 0;

private:
    /// On the worker's own thread: what the transfer thread has reported since the last time.
    void deliverReports();

    struct Private;
    std::unique_ptr<Private> d;
};
