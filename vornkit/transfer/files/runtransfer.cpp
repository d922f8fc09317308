#include "runtransfer.h"

#include "filetransferdialog.h"
#include "interfaces/icommschannel.h"
#include "transferworker.h"
#include "vornkit/logging.h"

#include <QThread>

namespace {

/// Runs a worker, and never outlasts the worker's channel.
class TransferThread : public QThread
{
    Q_OBJECT

public:
    explicit TransferThread(TransferWorker &worker)
        : m_worker(worker)
    {
        connect(worker.channel()->object(), SIGNAL(closed()), this, SLOT(stop()));
    }

public slots:
    void stop()
    {
        qCDebug(vornkitLog) << "quitting thread";
        m_worker.abort();
        qCDebug(vornkitLog) << "waiting for thread";
        wait();
    }

private:
    void run() override { m_worker.doWork(); }

    TransferWorker &m_worker;
};

} // namespace

bool runTransfer(TransferWorker &worker, OnTransferFailure onFailure)
{
    FileTransferDialog dialog;
    QObject::connect(&worker, &TransferWorker::fileTransferRequest, &dialog, &FileTransferDialog::fileTransferRequest);
    QObject::connect(&worker, &TransferWorker::fileTransferUpdate, &dialog, &FileTransferDialog::fileTransferUpdate);
    QObject::connect(&worker, &TransferWorker::fileSkipped, &dialog, &FileTransferDialog::fileSkipped);
    QObject::connect(&worker, &TransferWorker::transferComplete, &dialog, &FileTransferDialog::transferComplete);
    if (onFailure == OnTransferFailure::CloseDialog)
        QObject::connect(&worker, &TransferWorker::transferFailed, &dialog, &FileTransferDialog::close);

    TransferThread thread(worker);
    thread.start();
    const bool complete = dialog.exec() == QDialog::Accepted;
    // A worker that has completed is only tidying up, and an abort would have it cancel what is already over.
    if (complete)
        thread.wait();
    else
        thread.stop();
    qCDebug(vornkitLog) << "done";
    return complete;
}

#include "runtransfer.moc"
