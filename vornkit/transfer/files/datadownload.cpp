/*
 * A download runs as a chain of slots over one stage: open() asks the user and requests the
 * channel, onDeviceOpened() claims it, sendRequest() asks the radar, and its reply leads to
 * onStartDownload() or onDownloadFailed(). Slots check the stage first, so signals that come late
 * or twice do nothing. The stage is changed before a claim is given up or a problem reported,
 * because either may call back into this object. Dialogs run event loops of their own, after which
 * the object may be gone.
 */
#include "datadownload.h"

#include "downloader.h"
#include "downloadselectiondialog.h"
#include "interfaces/commandclient.h"
#include "interfaces/idevice.h"
#include "interfaces/notice.h"
#include "logrange.h"
#include "runtransfer.h"
#include "transferproblem.h"
#include "vornkit/core/link/channelopening.h"
#include "vornkit/transfer/engine/parceloframing.h"
#include "vornkit/transfer/engine/transfertimeouts.h"

#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>

namespace {

// Also expected back: handleInput() accepts a reply only if it names this command.
const QString commandWord = "GETLOGS";

enum class Stage {
    Idle,
    AwaitingChannel,
    AwaitingReply,
    /// From the radar's consent to the end of the download. Meanwhile its bytes are the transfer's.
    Busy,
};

QString activity()
{
    return DataDownload::tr("Downloading Data...");
}

// The full range sends the bare word, and a range from 86400 to 172800 sends "GETLOGS 86400
// 172800".
QString commandFor(const LogRange &range)
{
    return range.isEverything() ? commandWord : QString("%1 %2 %3").arg(commandWord).arg(range.from).arg(range.to);
}

} // namespace

struct DataDownload::Private {
    /// Takes the radar out of any transfer that it may be in.
    void sendCancel()
    {
        // Without the claim the channel may be serving another tool, whose exchange these bytes
        // would disturb.
        if (client.holdsClaim())
            client.channel()->write(Parcelo::cancelSequence);
    }

    IDevice *device;
    CommandClient client;
    LogRange range = {};
    QString folder = {};
    Stage stage = Stage::Idle;
    // Starts as expired and is set anew by each request. Only canReleaseCommsChannel() reads it;
    // its expiry does not end the wait for the reply.
    QDeadlineTimer answerDue = {};
};

DataDownload::DataDownload(IDevice *device)
    : d(new Private{device, {this, {}}})
{
    connect(device->object(), SIGNAL(deviceClosed()), this, SLOT(onDeviceClosed()));
    connect(device->object(), SIGNAL(deviceError(int)), this, SLOT(onDeviceError(int)));
    // A failure counts only while a request is unanswered. In other stages there is nothing to
    // report, or the transfer reports its own end.
    d->client.onFailure([this](CommandClient::Failure failure) {
        if (d->stage != Stage::AwaitingReply)
            return;
        d->stage = Stage::Idle;
        reportNoDownload(CommandClient::failureText(failure, d->device->name()));
    });
}

DataDownload::~DataDownload() = default;

void DataDownload::reportNoDownload(const QString &problem)
{
    showNotice(QMessageBox::Warning, tr("Data Download"), problem + ' ' + tr("No log was downloaded."));
}

void DataDownload::deactivate()
{
    d->stage = Stage::Idle;
    d->client.release();
}

void DataDownload::open()
{
    // The dialog's event loop may delete this object, or let a second open() get as far as a
    // transfer. The pointer is tested before d is touched, and a running transfer keeps its range
    // and folder.
    const QPointer<DataDownload> alive = this;
    DownloadSelectionDialog dialog;
    if (dialog.exec() != QDialog::Accepted || !alive || d->stage == Stage::Busy)
        return;
    dialog.range(&d->range.from, &d->range.to);
    d->folder = dialog.folder();

    // Set before the request, since the device may deliver the channel from inside the call. The
    // stage has then moved on by the time the call returns, and the rest of this method must not
    // run.
    d->stage = Stage::AwaitingChannel;
    const bool requested = d->device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *)));
    if (!alive || d->stage != Stage::AwaitingChannel)
        return;
    if (!requested)
        d->stage = Stage::Idle; // The device has said why.
    else if (channelMayOpenLater(*d->device))
        callAfterOpening(*d->device, this, SLOT(onLinkUp()));
    else
        giveUpWaiting();
}

// With the default timeout, a request sent at second 0 keeps the channel until second 20 if no
// answer comes. A running transfer keeps it with no such limit.
bool DataDownload::canReleaseCommsChannel() const
{
    // A radar that has the request starts sending, and is deaf to the commands of whoever takes over.
    if (d->stage == Stage::AwaitingReply)
        return d->answerDue.hasExpired();
    return d->stage != Stage::Busy;
}

void DataDownload::onDeviceOpened(ICommsChannel *channel)
{
    // A device delivers its channel again whenever the channel says that it is open.
    if (d->stage != Stage::AwaitingChannel)
        return;
    // Leaving the waiting stage first makes a repeated delivery harmless, and is also the right
    // end if the claim is refused below.
    d->stage = Stage::Idle;
    d->client.setChannel(channel);
    d->client.listen(SIGNAL(claimChanged(QObject *, QObject *)), SLOT(onClaimChanged()));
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

// Takes the channel from the device itself, unless onDeviceOpened() has already had it.
void DataDownload::onLinkUp()
{
    if (d->stage == Stage::AwaitingChannel)
        onDeviceOpened(d->device->commsChannel());
}

void DataDownload::sendRequest()
{
    // Precedes the send, so that a failure reported from inside it still finds a request to end.
    d->stage = Stage::AwaitingReply;
    d->client.abandon();
    // Goes out before the request, because a radar still sending blocks from an earlier transfer
    // would not hear a command.
    d->sendCancel();
    d->answerDue.setRemainingTime(transferTimeouts.consent);
    if (d->client.send(activity(), commandFor(d->range)) == CommandClient::SendResult::Sent)
        emit activated();
}

void DataDownload::giveUpWaiting()
{
    if (d->stage != Stage::AwaitingChannel && d->stage != Stage::AwaitingReply)
        return;
    // The old stage picks the message: a channel that never came means unreachable, a request left
    // unanswered means a lost connection. Resetting it in the same step keeps a second signal from
    // reporting again.
    const bool wasOpen = std::exchange(d->stage, Stage::Idle) == Stage::AwaitingReply;
    TransferProblem::report(*d->device, wasOpen ? TransferProblem::connectionLost() : TransferProblem::unreachable());
}

void DataDownload::onDeviceClosed()
{
    // Comes before the release, which may signal a changed claim. With the stage idle by then,
    // onClaimChanged() stays quiet.
    giveUpWaiting();
    d->client.release();
    d->client.setChannel(nullptr);
}

// An error after the request has gone out does not end the wait here; a reply, a failure, a lost
// claim or the closing of the device does.
void DataDownload::onDeviceError(int)
{
    if (d->stage == Stage::AwaitingChannel)
        giveUpWaiting();
}

void DataDownload::onClaimChanged()
{
    // A client that has given up on a silent radar has released the channel itself, and says so on its own.
    if (d->stage != Stage::AwaitingReply || d->client.holdsClaim() || !d->client.isAwaitingReply())
        return;
    d->stage = Stage::Idle;
    TransferProblem::report(*d->device, TransferProblem::radarInUse());
}

void DataDownload::onCommsChannelDataAvailable()
{
    // In the Busy stage the bytes must stay in the channel for the transfer to read.
    if (d->stage != Stage::AwaitingReply)
        return;
    // Without a reply to take, the stage stays as it is and the next data signal tries again.
    if (const auto input = d->client.takeReply())
        handleInput(*input);
}

void DataDownload::handleInput(const QByteArray &input)
{
    const auto reply = parseReply(input);
    if (!reply || reply->command != commandWord) {
        // No transfer follows, and nothing else is to be waited for.
        d->stage = Stage::Idle;
        d->client.release();
        const QString word = reply ? reply->command : QString();
        reportNoDownload(
            word.isEmpty()
                ? tr("%1 sent something that is no answer to the request for its logs.").arg(d->device->name())
                : tr("%1 answered \"%2\" to the request for its logs.").arg(d->device->name(), word));
        return;
    }
    const bool consents = reply->succeeded();
    // Changed now and not in the delayed slot, so that data arriving in between is not taken for
    // another reply and a granted channel is not given away.
    d->stage = consents ? Stage::Busy : Stage::Idle;
    // Neither dialog may run inside the channel's signal.
    QTimer::singleShot(0, this, consents ? &DataDownload::onStartDownload : &DataDownload::onDownloadFailed);
}

void DataDownload::onDownloadFailed()
{
    const QPointer<DataDownload> alive = this;
    QMessageBox::information(nullptr, tr("Failed"), tr("Unable to find any log files for the specified date range."));
    if (!alive)
        return;
    // Must precede deactivate(), since the cancel is written only while the claim is held.
    d->sendCancel();
    deactivate();
}

void DataDownload::onStartDownload()
{
    const QPointer<DataDownload> alive = this;
    // This result stands if the claim was lost between the radar's consent and this slot.
    TransferResult result{.problem = TransferProblem::connectionLost()};
    if (d->client.holdsClaim()) {
        Downloader downloader(d->client.channel(), d->folder);
        result = runTransfer(downloader);
    }
    if (result.complete)
        QMessageBox::information(nullptr, tr("Complete"), tr("File transfer completed succesfully!"));
    if (!alive)
        return;
    // The channel is free again before the user is told of a problem, so the message does not hold
    // up other tools.
    deactivate();
    TransferProblem::report(*d->device, result.problem);
}
