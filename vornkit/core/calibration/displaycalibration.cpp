#include "displaycalibration.h"

#include "displaycalibrationformatter.h"
#include "interfaces/commandclient.h"
#include "interfaces/idevice.h"
#include "vornkit/logging.h"

#include <QComboBox>

namespace {

constexpr int profileCount = 16;
constexpr int unitWord = 3;
constexpr int factorWord = 4;

} // namespace

struct DisplayCalibration::Private {
    IDevice *device;
    CommandClient client;
    /// Whoever embeds it may delete it first.
    QPointer<QComboBox> selector;
};

DisplayCalibration::DisplayCalibration(IDevice *device)
    : d(new Private{device, {this, {.reader = CommandClient::Reader::WholeDraining}}, nullptr})
{
    connect(device->object(), SIGNAL(deviceClosed()), this, SLOT(onDeviceClosed()));
    connect(device->object(), SIGNAL(deviceError(int)), this, SLOT(onDeviceError(int)));
}

DisplayCalibration::~DisplayCalibration()
{
    delete d->selector;
}

void DisplayCalibration::activate()
{
    if (d->client.channel())
        emit activated();
    qCDebug(vornkitLog) << "DisplayCalibration::activate";
}

void DisplayCalibration::deactivate()
{
    d->client.release();
    qCDebug(vornkitLog) << "DisplayCalibration::deactivate";
    emit deactivated();
}

void DisplayCalibration::open()
{
    d->device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *)));
}

bool DisplayCalibration::setDisplayProfile(const QString &, const QList<QPointF> &points)
{
    // Not send(), which would discard a reading that is on its way.
    if (d->client.claim(tr("Setting Display Profile..."))) {
        const int profile = profileSelector()->currentData().toInt();
        const QString command = QString("SETDISPLAYPROFILE %1 %2\r\n").arg(profile).arg(profileText(points, ' '));
        d->client.channel()->write(command.toLatin1());
    }
    return true;
}

void DisplayCalibration::getLightLevel()
{
    d->client.send(tr("Getting Light Level..."), "GETLIGHTLEVEL");
}

QComboBox *DisplayCalibration::profileSelector()
{
    if (!d->selector) {
        d->selector = new QComboBox;
        for (int profile = 0; profile < profileCount; ++profile)
            d->selector->addItem(tr("Profile %1").arg(profile), profile);
    }
    return d->selector;
}

bool DisplayCalibration::canReleaseCommsChannel() const
{
    return !d->client.holdsClaim();
}

void DisplayCalibration::onCommsChannelDataAvailable()
{
    if (const auto bytes = d->client.takeReply())
        handleInput(*bytes);
}

void DisplayCalibration::onDeviceOpened(ICommsChannel *channel)
{
    d->client.setChannel(channel);
    d->client.listen(SIGNAL(onDataAvailable()), SLOT(onCommsChannelDataAvailable()));
    activate();
}

void DisplayCalibration::onDeviceClosed()
{
    d->client.setChannel(nullptr);
}

void DisplayCalibration::onDeviceError(int)
{
    emit deactivated();
}

void DisplayCalibration::handleInput(const QByteArray &bytes)
{
    const std::optional<Reply> reply = parseReply(bytes);
    if (!reply)
        return;
    qCDebug(vornkitLog) << "commandResponse:" << reply->words;
    if (reply->command != "GETLIGHTLEVEL")
        return;

    const bool namesUnit = reply->words.size() > factorWord;
    const QString unit = namesUnit ? reply->words[unitWord] : "V";
    const double factor = namesUnit ? reply->words[factorWord].toDouble() : 0;
    for (const QString &line : reply->body) {
        const double value = line.toDouble();
        qCDebug(vornkitLog) << value * factor << value << unit << factor;
        emit lightLevel(value, unit, factor);
    }
}
