#include "vornfirmwareupdate.h"

#include "interfaces/componentid.h"
#include "interfaces/host/iactivitymanager.h"
#include "interfaces/host/icore.h"
#include "interfaces/host/inetworkaccessmanagerwrapper.h"
#include "interfaces/host/iupdateinfomanager.h"
#include "platform/plexium/applicationservices.h"
#include "vornkit/core/filenames.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace {

/// Versions compare as their keys do: number by number, so that "1.10" comes after "1.9" and equals "1.10.0".
QString sortKey(QString version)
{
    constexpr int numberWidth = 20;
    version.remove(QRegularExpression(R"((\.0+)+$)"));

    QString key;
    for (auto pieces = QRegularExpression(R"((\d+)|\D+)").globalMatch(version); pieces.hasNext();) {
        const QRegularExpressionMatch piece = pieces.next();
        key += piece.capturedLength(1) > 0 ? piece.captured().rightJustified(numberWidth, '0') : piece.captured();
    }
    return key;
}

/// Empty without a host.
QString downloadFolder()
{
    const auto *core = PX::getObject<ICore>();
    if (!core)
        return {};
    return QDir::toNativeSeparators(
        QString("%1/%2/%3/").arg(core->dataPath(), ComponentId::vornkit, "VornFirmwareUpdates"));
}

} // namespace

struct VornFirmwareUpdate::Private {
    IActivityManager *activityManager = nullptr;
    IUpdateInfoManager *infoManager = nullptr;
    INetworkAccessManagerWrapper *network = nullptr;
    bool initialised = false;

    State state = State::Idle;
    IActivity *activity = nullptr;
    int updateId = -1;
    int requestId = INetworkAccessManagerWrapper::noRequest;

    QString currentVersion = "0";
    QMap<QString, QString> info;
    QUrl fileUrl;
    QString downloadedFile;

    /// Without a total the activity shows that it is busy.
    void showProgress(const QString &status, qint64 done = 0, qint64 total = 0)
    {
        if (!activity)
            return;
        activityManager->setActivityStatus(activity, status);
        activityManager->setActivityProgress(activity, int(done), 0, int(qMax<qint64>(total, 0)));
    }

    void endActivity(State next)
    {
        if (activity)
            activityManager->removeActivity(std::exchange(activity, nullptr));
        state = next;
    }
};

VornFirmwareUpdate::VornFirmwareUpdate(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

VornFirmwareUpdate::~VornFirmwareUpdate() = default;

void VornFirmwareUpdate::requestUpdateInfo(int id, IUpdateSource *source)
{
    if (!begin(id, tr("Requesting update info")))
        return;
    const QString address =
        QString("%1/%2/%3/%4").arg(source->url(), source->path(), name(), d->infoManager->infoFileName());
    request(State::RequestingInfo, QUrl::fromUserInput(address));
}

QMap<QString, QString> VornFirmwareUpdate::updateInfo() const
{
    return d->info;
}

void VornFirmwareUpdate::startUpdate(int id)
{
    if (begin(id, tr("Updating")))
        request(State::Downloading, d->fileUrl);
}

void VornFirmwareUpdate::setCurrentVersion(const QString &version)
{
    d->currentVersion = version;
}

QString VornFirmwareUpdate::downloadedFile() const
{
    return d->downloadedFile;
}

void VornFirmwareUpdate::clearDownloadedFile()
{
    d->downloadedFile.clear();
}

void VornFirmwareUpdate::onNetworkTimeout(int id)
{
    if (id != d->requestId || d->state == State::Idle || d->state == State::InfoReceived)
        return;
    d->endActivity(State::Idle);
    emit timeout(d->updateId);
}

void VornFirmwareUpdate::onNetworkError(int id, const QString &message)
{
    if (id == d->requestId)
        endEarly(message);
}

void VornFirmwareUpdate::onNetworkData(int id, const QByteArray &data)
{
    if (id != d->requestId)
        return;
    if (data.isEmpty())
        endEarly(tr("Empty reply from network"));
    else if (d->state == State::RequestingInfo)
        judgeInfo(data);
    else if (d->state == State::Downloading)
        saveFile(data);
}

void VornFirmwareUpdate::onNetworkDownloadProgress(int id, qint64 done, qint64 total)
{
    if (id == d->requestId)
        d->showProgress(tr("Download in progress"), done, total);
}

void VornFirmwareUpdate::onNetworkUploadProgress(int id, qint64 done, qint64 total)
{
    if (id == d->requestId)
        d->showProgress(tr("Upload in progress"), done, total);
}

void VornFirmwareUpdate::onActivityCloseButtonClicked(IActivity *activity)
{
    if (activity != d->activity)
        return;
    // The host removes it.
    d->activity = nullptr;
    endEarly(tr("User closed the activity"));
}

bool VornFirmwareUpdate::begin(int id, const QString &status)
{
    d->updateId = id;
    d->initialised = d->initialised || connectServices();
    if (!d->initialised) {
        emit finishedEarly(id, tr("Failed to initialise"));
        return false;
    }
    d->activity = d->activityManager->createActivity(tr("VornFirmware Update"));
    d->showProgress(status);
    return true;
}

bool VornFirmwareUpdate::connectServices()
{
    d->activityManager = PX::getObject<IActivityManager>();
    d->infoManager = PX::getObject<IUpdateInfoManager>();
    d->network = PX::getObject<INetworkAccessManagerWrapper>();
    if (!d->activityManager || !d->infoManager || !d->network)
        return false;

    connect(d->activityManager->object(), SIGNAL(activityCloseButtonClicked(IActivity *)), this,
            SLOT(onActivityCloseButtonClicked(IActivity *)));
    const QObject *network = d->network->object();
    connect(network, SIGNAL(timeout(int)), this, SLOT(onNetworkTimeout(int)));
    connect(network, SIGNAL(error(int, QString)), this, SLOT(onNetworkError(int, QString)));
    connect(network, SIGNAL(data(int, QByteArray)), this, SLOT(onNetworkData(int, QByteArray)));
    connect(network, SIGNAL(downloadProgress(int, qint64, qint64)), this,
            SLOT(onNetworkDownloadProgress(int, qint64, qint64)));
    connect(network, SIGNAL(uploadProgress(int, qint64, qint64)), this,
            SLOT(onNetworkUploadProgress(int, qint64, qint64)));
    return true;
}

void VornFirmwareUpdate::request(State state, const QUrl &url)
{
    d->state = state;
    d->requestId = d->network->get(url, state == State::RequestingInfo);
    if (d->requestId == INetworkAccessManagerWrapper::noRequest)
        endEarly(tr("Network request failed"));
}

void VornFirmwareUpdate::judgeInfo(const QByteArray &data)
{
    d->state = State::ReadingInfo;
    d->info = d->infoManager->parseInfo(data);
    if (sortKey(d->currentVersion) >= sortKey(d->info[d->infoManager->versionKey()]))
        return endEarly(tr("Up to date"));

    d->fileUrl = QUrl::fromUserInput(d->info[d->infoManager->fileKey()]);
    if (!d->fileUrl.isValid())
        return endEarly(tr("Could not generate a valid URL from info file"));

    d->endActivity(State::InfoReceived);
    emit updateInfoFinished(d->updateId);
}

void VornFirmwareUpdate::saveFile(const QByteArray &data)
{
    d->state = State::Writing;
    d->showProgress(tr("Writing data"));
    // Whatever happens now, an earlier download is out of date.
    clearDownloadedFile();

    const QString folder = downloadFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return endEarly(tr("Could not create a folder for update"));

    const QString fileName = d->fileUrl.fileName(QUrl::FullyDecoded);
    QSaveFile file(folder + fileName);
    if (!isPlainFileName(fileName) || !file.open(QIODevice::WriteOnly))
        return endEarly(tr("VornFirmware file could not be opened for writing"));
    if (file.write(data) != data.size() || !file.flush() || !file.commit())
        return endEarly(tr("VornFirmware file could not be written"));

    d->downloadedFile = folder + fileName;
    d->endActivity(State::Idle);
    emit updateFinished(d->updateId);
}

void VornFirmwareUpdate::endEarly(const QString &reason)
{
    d->endActivity(State::Idle);
    emit finishedEarly(d->updateId, reason);
}
