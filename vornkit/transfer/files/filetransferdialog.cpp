/*
 * The slots show what a transfer worker reports: each file's name and size, its share done and its
 * bytes. Meanwhile a timer samples the byte count each second to work out the speed. The end of
 * the transfer closes the dialog, and its result code tells the code that ran it how things went.
 */
#include "filetransferdialog.h"

#include "ui_filetransferdialog.h"
#include "vornkit/logging.h"

#include <QTimer>

namespace {

constexpr std::chrono::seconds sampleInterval{1};
// Five samples span four intervals, so the speed shown is an average over at most the last four
// seconds.
constexpr int maxSamples = 5;
constexpr int fullBar = 100;
constexpr double bytesPerKilobyte = 1024;

QString bytesText(unsigned int count)
{
    return QString("%1 %2").arg(count).arg(FileTransferDialog::tr("bytes"));
}

} // namespace

struct FileTransferDialog::Private {
    // Fills the bar for either end, failure included, and stops the sampling.
    void finish()
    {
        showShare(fullBar);
        rateTimer.stop();
    }

    /// A bar repaints itself at once on each new value; here it is painted with the texts that change beside it, once
    /// for all the reports that reach the dialog together.
    void showShare(int share)
    {
        QProgressBar *bar = ui.progressBar;
        if (bar->value() == share)
            return;
        // Switching updates back on schedules one repaint instead of painting at once.
        bar->setUpdatesEnabled(false);
        bar->setValue(share);
        bar->setUpdatesEnabled(true);
    }

    Ui::FileTransferDialog ui;
    QTimer rateTimer;
    quint32 fileSize = 0;
    quint32 bytesCounted = 0;
    /// Of bytesCounted, oldest first.
    QList<quint32> samples;
};

FileTransferDialog::FileTransferDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    d->rateTimer.setInterval(sampleInterval);
    connect(&d->rateTimer, &QTimer::timeout, this, &FileTransferDialog::rateTimerTimeout);
}

FileTransferDialog::~FileTransferDialog() = default;

void FileTransferDialog::fileTransferRequest(const QString &name, unsigned int size, bool)
{
    d->ui.fileNameEdit->setText(name);
    d->ui.fileSizeEdit->setText(bytesText(size));
    d->showShare(0);
    qCDebug(vornkitLog) << "download" << name << size;
    d->fileSize = size;
    // The count and its samples start afresh, so that the speed never spans two files.
    d->bytesCounted = 0;
    d->samples.clear();
    d->rateTimer.start();
}

void FileTransferDialog::fileSkipped() {}

void FileTransferDialog::fileTransferUpdate(unsigned int transferred, unsigned int blockBytes)
{
    if (d->fileSize > 0) {
        // Widened before multiplying: 50,000,000 bytes times 100 exceeds 32 bits. Of a 200,000,000
        // byte file that gives 25. An empty file is skipped to avoid dividing by zero, and a share
        // above 100 leaves the bar alone.
        const quint64 percent = quint64(transferred) * fullBar / d->fileSize;
        if (percent <= fullBar)
            d->showShare(int(percent));
    }
    d->ui.bytesReceivedEdit->setText(bytesText(transferred));
    d->bytesCounted += blockBytes;
}

void FileTransferDialog::transferComplete()
{
    d->finish();
    qCDebug(vornkitLog) << "transfer complete";
    // Ends exec() with Accepted, which runTransfer() takes as a completed transfer.
    accept();
}

void FileTransferDialog::rateTimerTimeout()
{
    if (d->samples.size() == maxSamples)
        d->samples.removeFirst();
    d->samples.append(d->bytesCounted);

    // Samples of 0, 10240 and 20480 bytes cover two seconds and give 10.00 KB/s. A single sample
    // covers no time and shows 0.
    const int seconds = d->samples.size() - 1;
    const double rate = seconds > 0 ? (d->samples.last() - d->samples.first()) / bytesPerKilobyte / seconds : 0;
    d->ui.transferRateEdit->setText(tr("%1 KB/s").arg(rate, 0, 'f', 2));
}

void FileTransferDialog::transferFailed()
{
    d->finish();
    qCDebug(vornkitLog) << "transfer failed";
    reject();
}
