#include "datadownload.h"

#include "downloader.h"
#include "downloadselectiondialog.h"
#include "interfaces/commandclient.h"
#include "interfaces/idevice.h"
#include "logrange.h"
#include "runtransfer.h"
#include "vornkit/transfer/engine/parceloframing.h"

#include <QMessageBox>
#include <QTimer>

namespace {

const QString commandWord = "GETLOGS";

QString activity()
{
    return DataDownload::tr("Downloading Data...");
}

QString commandFor(const LogRange &range)
{
    return range.isEverything() ? commandWord : QString("%1 %2 %3").arg(commandWord).arg(range.from).arg(range.to);
}

} // namespace

struct DataDownload::Private {
    /// Takes the radar out of any transfer that it may be in.
    void sendCancel()
    {
        if (client.holdsClaim())
            client.channel()->write(Parcelo::cancelSequence);
    }

    IDevice *device;
    CommandClient client;
    LogRange range = {};
    QString folder = {};
    /// From the radar's consent to the end of the download. Meanwhile its bytes are the transfer's.
    bool busy = false;
};

DataDownload::DataDownload(IDevice *device)
    : d(new Private{device, {this, {}}})
{
    connect(device->object(), SIGNAL(deviceClosed()), this, SLOT(onDeviceClosed()));
    connect(device->object(), SIGNAL(deviceError(int)), this, SLOT(onDeviceError(int)));
}

DataDownload::~DataDownload() = default;

void DataDownload::deactivate()
{
    d->busy = false;
    d->client.release();
}

void DataDownload::open()
{
    const QPointer<DataDownload> alive = this;
    DownloadSelectionDialog dialog;
    if (dialog.exec() != QDialog::Accepted || !alive)
        return;
    dialog.range(&d->range.from, &d->range.to);
    d->folder = dialog.folder();
    d->device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel*)));
}

bool DataDownload::canReleaseCommsChannel() const
{
    return !d->busy;
}

void DataDownload::onDeviceOpened(ICommsChannel *channel)
{
    // A device delivers its channel again whenever the channel says that it is open.
    if (d->busy)
        return;
    d->client.setChannel(channel);
    d->client.listen(SIGNAL(onDataAvailable()), SLOT(onCommsChannelDataAvailable()));
    d->client.listen(SIGNAL(closed()), SIGNAL(closed()));
    if (d->client.claim(activity())) {
        sendRequest();
        return;
    }
    QMessageBox::information(nullptr, tr("Connection Problem"),
                             tr("The device is currently being used by a tool in an exclusive mode, download cannot "
                                "be started at this time."));
}

void DataDownload::sendRequest()
{
    d->client.abandon();
    d->sendCancel();
    if (d->client.send(activity(), commandFor(d->range)) == CommandClient::SendResult::Sent)
        emit activated();
}

void DataDownload::onDeviceClosed()
{
    d->client.setChannel(nullptr);
}

void DataDownload::onCommsChannelDataAvailable()
{
    if (d->busy)
        return;
    if (const auto input = d->client.takeReply())
        handleInput(*input);
}

void DataDownload::handleInput(const QByteArray &input)
{
    const auto reply = parseReply(input);
    if (!reply || reply->command != commandWord)
        return;
    d->busy = reply->succeeded();
    // Neither dialog may run inside the channel's signal.
    QTimer::singleShot(0, this, d->busy ? &DataDownload::onStartDownload : &DataDownload::onDownloadFailed);
}

void DataDownload::onDownloadFailed()
{
    const QPointer<DataDownload> alive = this;
    QMessageBox::information(nullptr, tr("Failed"), tr("Unable to find any log files for the specified date range."));
    if (!alive)
        return;
    d->sendCancel();
    deactivate();
}

void DataDownload::onStartDownload()
{
    const QPointer<DataDownload> alive = this;
    if (d->client.holdsClaim()) {
        Downloader downloader(d->client.channel(), d->folder);
        if (runTransfer(downloader))
            QMessageBox::information(nullptr, tr("Complete"), tr("File transfer completed succesfully!"));
    }
    if (alive)
        deactivate();
}
