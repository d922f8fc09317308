/*
 * An upload needs both an active object and a channel, and starts from whichever of activate() and
 * onDeviceOpened() supplies the second. upload() claims the channel and blocks in runTransfer()
 * while events go on being handled. Every attempt that starts there or fails to get a channel ends
 * in onUploadTransferComplete() or onTransferFailed(), which deactivate before they emit.
 */
#include "dataupload.h"

#include "interfaces/icommschannel.h"
#include "interfaces/idevice.h"
#include "runtransfer.h"
#include "transferproblem.h"
#include "uploader.h"
#include "vornkit/core/link/channelopening.h"
#include "vornkit/logging.h"

#include <QMessageBox>
#include <QPointer>

struct DataUpload::Private {
    // Null before a channel has been delivered and again once its object is destroyed, so callers
    // that may run at such times test it.
    ICommsChannel *channel() const { return qobject_cast<ICommsChannel *>(channelObject); }

    // Checks the owner, so that a claim held by another tool survives this object's deactivation
    // or destruction.
    void release(QObject *owner) const
    {
        if (channel() && channel()->isClaimedBy(owner))
            channel()->release();
    }

    IDevice *device = nullptr;
    // The device pointer does not notice the device's destruction; this one does, and guards the
    // report of a failure.
    QPointer<QObject> deviceAlive;
    QPointer<QObject> channelObject;
    QStringList files;
    bool active = false;
    bool awaitingChannel = false;
    // Stops a second upload() that is triggered from the event loop of the progress dialog.
    bool uploading = false;
};

DataUpload::DataUpload(IDevice *device)
    : d(std::make_unique<Private>())
{
    d->device = device;
    d->deviceAlive = device->object();
    connect(device->object(), SIGNAL(deviceClosed()), this, SLOT(onDeviceClosed()));
    connect(device->object(), SIGNAL(deviceError(int)), this, SLOT(onDeviceError(int)));
}

DataUpload::~DataUpload()
{
    qCDebug(vornkitLog) << "DataUpload::~DataUpload";
    d->release(this);
}

IDevice *DataUpload::device() const
{
    return d->device;
}

void DataUpload::activate()
{
    qCDebug(vornkitLog) << "DataUpload::activate";
    d->active = true;
    if (d->channel())
        upload();
}

void DataUpload::deactivate()
{
    d->release(this);
    d->active = false;
    qCDebug(vornkitLog) << "DataUpload::deactivate";
}

void DataUpload::open()
{
    // Set before the request, which may deliver the channel and run a whole upload before it
    // returns. The flag is then clear, or a listener has deleted this object.
    d->awaitingChannel = true;
    const QPointer<DataUpload> alive = this;
    const bool requested = d->device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *)));
    if (!alive || !d->awaitingChannel)
        return;
    if (!requested) {
        // The device has said why.
        d->awaitingChannel = false;
        // The empty text stands for a problem that needs no further explanation; listeners still
        // hear of the end.
        onTransferFailed({});
    } else if (channelMayOpenLater(*d->device)) {
        callAfterOpening(*d->device, this, SLOT(onLinkUp()));
    } else {
        giveUpWaiting();
    }
}

void DataUpload::setFiles(const QStringList &files)
{
    d->files = files;
}

void DataUpload::onDeviceOpened(ICommsChannel *channel)
{
    qCDebug(vornkitLog) << "DataUpload::onDeviceOpened" << channel << d->active;
    d->channelObject = channel->object();
    d->awaitingChannel = false;
    if (d->active)
        upload();
}

void DataUpload::onLinkUp()
{
    if (d->awaitingChannel)
        onDeviceOpened(d->device->commsChannel());
}

// Matters only while the channel is awaited. A transfer under way is stopped by runTransfer() when
// the channel closes.
void DataUpload::onDeviceClosed()
{
    giveUpWaiting();
}

void DataUpload::onDeviceError(int)
{
    giveUpWaiting();
}

void DataUpload::onUploadTransferComplete()
{
    deactivate();
    emit transferComplete();
}

void DataUpload::onTransferFailed(const QString &problem)
{
    qCDebug(vornkitLog) << "DataUpload transfer failed";
    deactivate();
    if (d->deviceAlive)
        TransferProblem::report(*d->device, problem);
    // Comes last, because a listener may dispose of this object.
    emit transferFailed();
}

void DataUpload::upload()
{
    if (d->uploading)
        return;
    if (!d->channel()->claim(tr("Uploading Data..."), this)) {
        onTransferFailed(TransferProblem::radarInUse());
        return;
    }
    qCDebug(vornkitLog) << "interface opened and claimed";

    // The object may be deleted while the dialog runs, so no member is touched afterwards until
    // this has been tested.
    const QPointer<DataUpload> alive = this;
    d->uploading = true;
    Uploader uploader(d->channel(), d->files);
    const auto [complete, problem] = runTransfer(uploader);
    if (!alive)
        return;
    d->uploading = false;

    if (!complete) {
        qCDebug(vornkitLog) << "cancelling upload";
        onTransferFailed(problem);
        return;
    }
    // The listeners go first, so that starting the uploaded application does not wait for the user.
    onUploadTransferComplete();
    // Uses no member, since a listener may have deleted the object by now; tr() is static.
    QMessageBox::information(nullptr, tr("Complete"), tr("File transfer completed succesfully!"));
}

void DataUpload::giveUpWaiting()
{
    // Clears the flag as it reads it, so an error followed by a close fails the attempt once.
    if (std::exchange(d->awaitingChannel, false))
        onTransferFailed(TransferProblem::unreachable());
}
