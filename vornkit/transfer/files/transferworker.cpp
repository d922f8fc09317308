#include "transferworker.h"

#include "transferproblem.h"
#include "vornkit/transfer/engine/commschannelserialport.h"
#include "vornkit/transfer/engine/parceloengine.h"
#include "vornkit/transfer/engine/transferupdater.h"

#include <QMutex>
#include <QTimer>

namespace {

/// The progress of a transfer reaches the GUI at most this often, whatever the rate of its blocks and files. Each
/// showing repaints the progress dialog, which costs the GUI thread more than a block costs the transfer.
constexpr std::chrono::milliseconds progressInterval{100};

/// What the transfer thread has told, in order, for the worker's own thread.
struct Report {
    enum class Kind { Request, Skipped, Update, Complete, Failed };

    Kind kind;
    QString name = {};
    /// The size of a request; the bytes of the file so far for an update.
    quint32 bytes = 0;
    /// Of the blocks that an update stands for.
    quint32 blockBytes = 0;
    bool resumed = false;
};

} // namespace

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

    /// Guards the three below.
    QMutex reportMutex;
    QList<Report> reports;
    /// Told to come now, or told to start the timer.
    bool drainPosted = false;
    bool timerPosted = false;
    /// Lives on the worker's thread.
    QTimer progressTimer;

    void queue(TransferWorker *worker, const Report &report);
};

TransferWorker::TransferWorker(ICommsChannel *channel, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->channel = channel;
    d->progressTimer.setSingleShot(true);
    d->progressTimer.setInterval(progressInterval);
    connect(&d->progressTimer, &QTimer::timeout, this, &TransferWorker::deliverReports);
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
    using Kind = Report::Kind;
    const auto relay = [&](auto signal, auto report) { connect(&updater, signal, this, report, Qt::DirectConnection); };
    relay(&TransferUpdater::doFileTransferRequest, [this](const QString &name, unsigned int size, bool resumed) {
        d->queue(this, {Kind::Request, name, size, 0, resumed});
    });
    relay(&TransferUpdater::doFileSkipped, [this] { d->queue(this, {Kind::Skipped}); });
    relay(&TransferUpdater::doFileTransferUpdate, [this](unsigned int transferred, unsigned int blockBytes) {
        d->queue(this, {Kind::Update, {}, transferred, blockBytes});
    });
    relay(&TransferUpdater::doTransferComplete, [this] { d->queue(this, {Kind::Complete}); });
    relay(&TransferUpdater::doTransferFailed, [this] { d->queue(this, {Kind::Failed}); });

    CommsChannelSerialPort port(d->channel);
    ParceloEngine engine;
    d->setPort(&port);
    transfer(engine, updater, port);
    d->setPort(nullptr);

    d->problem = engine.fileProblem();
    if (d->problem.isEmpty())
        d->problem = port.isAborted() ? TransferProblem::connectionLost() : TransferProblem::cancelledByRadar();
}

/// Progress waits for the timer, in order, and updates that come in a row are merged: a new file, or a skipped one, is
/// shown with the next showing, as many short files follow each other faster than anyone reads their names. The end of
/// the transfer brings everything along at once, ahead of itself.
void TransferWorker::Private::queue(TransferWorker *worker, const Report &report)
{
    const QMutexLocker lock(&reportMutex);
    const bool isUpdate = report.kind == Report::Kind::Update;
    if (isUpdate && !reports.isEmpty() && reports.last().kind == Report::Kind::Update) {
        reports.last().bytes = report.bytes;
        reports.last().blockBytes += report.blockBytes;
        return;
    }
    reports.append(report);
    const bool isEnd = report.kind == Report::Kind::Complete || report.kind == Report::Kind::Failed;
    if (isEnd && !std::exchange(drainPosted, true))
        QMetaObject::invokeMethod(worker, &TransferWorker::deliverReports, Qt::QueuedConnection);
    else if (!isEnd && !std::exchange(timerPosted, true))
        QMetaObject::invokeMethod(&progressTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

void TransferWorker::deliverReports()
{
    d->progressTimer.stop();
    QList<Report> reports;
    {
        const QMutexLocker lock(&d->reportMutex);
        reports = std::exchange(d->reports, {});
        d->drainPosted = false;
        d->timerPosted = false;
    }
    for (const Report &report : reports) {
        switch (report.kind) {
        case Report::Kind::Request:
            emit fileTransferRequest(report.name, report.bytes, report.resumed);
            break;
        case Report::Kind::Skipped:
            emit fileSkipped();
            break;
        case Report::Kind::Update:
            emit fileTransferUpdate(report.bytes, report.blockBytes);
            break;
        case Report::Kind::Complete:
            emit transferComplete();
            break;
        case Report::Kind::Failed:
            emit transferFailed();
            break;
        }
    }
}
