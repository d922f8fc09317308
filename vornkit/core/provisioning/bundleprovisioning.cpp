#include "bundleprovisioning.h"

#include "interfaces/idevice.h"
#include "interfaces/idevicefactory.h"
#include "interfaces/notice.h"
#include "provisioningbundle.h"
#include "vornkit/core/devices/vorndeviceselectiondialog.h"
#include "vornkit/core/tempdir.h"
#include "vornkit/logging.h"
#include "vornkit/transfer/engine/commandexchange.h"
#include "vornkit/transfer/files/dataupload.h"

using ProvisioningBundle::Contents;
using ProvisioningBundle::Error;

namespace {

QString errorTitle()
{
    return BundleProvisioning::tr("Provisioning Error");
}

QString errorText(Error error)
{
    const QMap<Error, QString> texts{
        {Error::NoFolder, BundleProvisioning::tr("Unable to create temporary folder")},
        {Error::NoArchive, BundleProvisioning::tr("The file is damaged or is not a provisioning bundle.")},
        {Error::DamagedEntry, BundleProvisioning::tr("The bundle is damaged and was not sent.")},
        {Error::Unwritable, BundleProvisioning::tr("The bundle could not be unpacked and was not sent.")},
        {Error::BadApplicationName, BundleProvisioning::tr("The bundle's application has a name that is not allowed.")},
        {Error::NoFiles, BundleProvisioning::tr("The bundle holds no files for a radar.")},
    };
    return texts[error];
}

} // namespace

struct BundleProvisioning::Private {
    explicit Private(IDevice *device)
        : deviceName(QString("%1 (%2)").arg(device->name(), device->deviceId()))
        , upload(device)
    {}

    QString deviceName;
    /// Null once the files are on the radar.
    std::unique_ptr<TempDir> folder = std::make_unique<TempDir>();
    DataUpload upload;
    Contents contents;
    bool awaitingActivation = false;
};

void BundleProvisioning::openBundle(const QString &fileName, const IDeviceFactory &factory, QObject *component)
{
    qCDebug(vornkitLog) << "openProvisioningBundle:" << fileName << factory.devices();
    const QList<IDevice *> chosen = VornDeviceSelectionDialog::choose(
        factory.devices(), errorTitle(), tr("No connected Vorn devices found, unable to provision"));

    // The same for every radar, so told once.
    bool skippedTold = false;
    for (IDevice *device : chosen) {
        // The dialogs of the radars before this one take their time.
        if (!factory.devices().contains(device)) {
            showNotice(QMessageBox::Warning, errorTitle(), tr("One of the chosen radars is no longer connected."));
            continue;
        }

        auto job = std::make_unique<Private>(device);
        const auto unpacked = ProvisioningBundle::unpack(fileName, job->folder->path());
        if (const auto *error = std::get_if<Error>(&unpacked))
            return showNotice(QMessageBox::Warning, errorTitle(), errorText(*error));
        job->contents = std::get<Contents>(unpacked);

        if (!job->contents.skipped.isEmpty() && !std::exchange(skippedTold, true)) {
            showNotice(QMessageBox::Warning, errorTitle(),
                       tr("These entries of the bundle cannot be used and are left out:\n%1")
                           .arg(job->contents.skipped.join('\n')));
        }
        (new BundleProvisioning(std::move(job), component))->upload();
    }
}

BundleProvisioning::BundleProvisioning(std::unique_ptr<Private> job, QObject *component)
    : QObject(component)
    , d(std::move(job))
{
    connect(&d->upload, &DataUpload::transferComplete, this, &BundleProvisioning::onProvisionTransferComplete);
    connect(&d->upload, &DataUpload::transferFailed, this, &BundleProvisioning::onTransferFailed);
    connect(d->upload.device()->object(), SIGNAL(deviceClosed()), this, SLOT(onDeviceClosed()));
}

BundleProvisioning::~BundleProvisioning() = default;

void BundleProvisioning::upload()
{
    d->upload.setFiles(d->contents.files);
    d->upload.activate();
    d->upload.open();
}

void BundleProvisioning::onProvisionTransferComplete()
{
    d->folder.reset();
    if (d->contents.application.isEmpty())
        return deleteLater();
    d->awaitingActivation = true;
    if (!d->upload.device()->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *))))
        onDeviceClosed();
}

void BundleProvisioning::onTransferFailed()
{
    d->folder.reset();
    deleteLater();
}

void BundleProvisioning::onDeviceOpened(ICommsChannel *channel)
{
    if (!std::exchange(d->awaitingActivation, false))
        return;
    const QString problem =
        activateApplication(channel, parent(), tr("Activating Application..."), d->contents.application);
    if (problem.isEmpty())
        deleteLater();
    else
        fail(problem);
}

void BundleProvisioning::onDeviceClosed()
{
    if (std::exchange(d->awaitingActivation, false))
        fail(tr("The connection was lost before the application could be activated."));
}

void BundleProvisioning::fail(const QString &reason)
{
    showNotice(QMessageBox::Warning, errorTitle(), tr("%1 was not provisioned. %2").arg(d->deviceName, reason));
    deleteLater();
}
