#include "transferworker.h"

#include "transferproblem.h"
#include "vornkit/transfer/engine/commschannelserialport.h"
#include "vornkit/transfer/engine/parceloengine.h"
#include "vornkit/transfer/engine/transferupdater.h"

#include <QMutex>

struct TransferWorker::Private {
    void setPort(SerialPort *newPort)
    {
        const QMutexLocker lock(&mutex);
        port = newPort;
        if (port && aborted)
            port->abort();
    }

    ICommsChannel *channel = nullptr;
    QString problem;
    /// Guards the two below.
    QMutex mutex;
    SerialPort *port = nullptr;
    bool aborted = false;
};

TransferWorker::TransferWorker(ICommsChannel *channel, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->channel = channel;
}

TransferWorker::~TransferWorker() = default;

ICommsChannel *TransferWorker::channel() const
{
    return d->channel;
}

void TransferWorker::abort()
{
    const QMutexLocker lock(&d->mutex);
    d->aborted = true;
    if (d->port)
        d->port->abort();
}

QString TransferWorker::problem() const
{
    return d->problem;
}

void TransferWorker::doWork()
{
    TransferUpdater updater;
    const auto relay = [&](auto from, auto to) { connect(&updater, from, this, to, Qt::DirectConnection); };
    relay(&TransferUpdater::doFileTransferRequest, &TransferWorker::fileTransferRequest);
    relay(&TransferUpdater::doFileSkipped, &TransferWorker::fileSkipped);
    relay(&TransferUpdater::doFileTransferUpdate, &TransferWorker::fileTransferUpdate);
    relay(&TransferUpdater::doTransferComplete, &TransferWorker::transferComplete);
    relay(&TransferUpdater::doTransferFailed, &TransferWorker::transferFailed);

    CommsChannelSerialPort port(d->channel);
    ParceloEngine engine;
    d->setPort(&port);
    transfer(engine, updater, port);
    d->setPort(nullptr);

    d->problem = engine.fileProblem();
    if (d->problem.isEmpty())
        d->problem = port.isAborted() ? TransferProblem::connectionLost() : TransferProblem::cancelledByRadar();
}
