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

TransferResult runTransfer(TransferWorker &worker)
{
    FileTransferDialog dialog;
    QObject::connect(&worker, &TransferWorker::fileTransferRequest, &dialog, &FileTransferDialog::fileTransferRequest);
    QObject::connect(&worker, &TransferWorker::fileTransferUpdate, &dialog, &FileTransferDialog::fileTransferUpdate);
    QObject::connect(&worker, &TransferWorker::fileSkipped, &dialog, &FileTransferDialog::fileSkipped);
    QObject::connect(&worker, &TransferWorker::transferComplete, &dialog, &FileTransferDialog::transferComplete);
    // The failure that the user causes by closing the dialog comes too late to be heard here.
    bool failed = false;
    QObject::connect(&worker, &TransferWorker::transferFailed, &dialog, [&] {
        failed = true;
        dialog.transferFailed();
    });

    // Only now: a report that the worker made before the dialog listened would be lost, and an end never heard.
    TransferThread thread(worker);
    thread.start();
    const bool complete = dialog.exec() == QDialog::Accepted;
    // A worker that has reported its end is only tidying up, and an abort would have it cancel what is already over.
    if (complete || failed)
        thread.wait();
    else
        thread.stop();
    qCDebug(vornkitLog) << "done";
    return {complete, failed ? worker.problem() : QString()};
}

#include "runtransfer.moc"
