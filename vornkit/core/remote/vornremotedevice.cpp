#include "vornremotedevice.h"

#include "interfaces/commandclient.h"
#include "interfaces/notice.h"
#include "platform/plexium/applicationservices.h"
#include "selectdevicedialog.h"
#include "vornkit/core/devices/localdevice.h"
#include "vornkit/core/devices/radarprotocols.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/core/link/channelopening.h"
#include "vornkit/logging.h"

#include <QDomDocument>

namespace {

constexpr char nameTag[] = "name";
constexpr char activeChannelTag[] = "activeChannel";

void appendText(QDomElement &parent, const QString &tag, const QString &text)
{
    QDomDocument document = parent.ownerDocument();
    parent.appendChild(document.createElement(tag)).appendChild(document.createTextNode(text));
}

void loadAccessSettings(const QDomElement &deviceElement, IRemoteDevice *device)
{
    QMap<QString, IRemoteAccessFactory *> factories;
    for (IRemoteAccessFactory *factory : PX::getObjects<IRemoteAccessFactory>())
        factories[factory->id()] = factory;

    const QDomNodeList parts = deviceElement.elementsByTagName("remoteAccessFactory");
    for (int i = 0; i < parts.size(); ++i) {
        const QDomElement part = parts.at(i).toElement();
        if (IRemoteAccessFactory *factory = factories.value(part.attribute("id")))
            factory->loadSettings(part, device);
    }
}

/// Null when no remote access offers such a channel.
ICommsChannel *createChannel(IRemoteDevice *device, const QString &wantedId)
{
    for (IRemoteAccessFactory *factory : PX::getObjects<IRemoteAccessFactory>()) {
        for (const auto &[name, channelId] : factory->availableChannels()) {
            if (channelId == wantedId)
                return factory->createChannel(device, channelId);
        }
    }
    return nullptr;
}

/// Those on USB and Bluetooth: neither a remote nor a simulated radar can be provisioned locally.
QList<IDevice *> localRadars()
{
    QList<IDevice *> radars;
    if (auto *factory = PX::getObject<VornDeviceFactory>()) {
        for (IDevice *device : factory->devices()) {
            if (qobject_cast<LocalDevice *>(device->object()))
                radars.append(device);
        }
    }
    return radars;
}

} // namespace

struct VornRemoteDevice::Private {
    QString deviceId;
    QString name;
    /// On the channel of the local radar that is being provisioned.
    CommandClient local;
    /// The remote channel's object.
    QPointer<QObject> channel = nullptr;
    bool channelOpen = false;
    /// What the channel said of its latest failure, and the reason while the radar cannot be reached.
    QString lastFailure = {};
    QString unreachableReason = {};
    ChannelRequest request = {};
    /// Made while a local radar's channel is awaited.
    QMetaObject::Connection localRadarWatch = {};
    /// Of the local radar that is being provisioned.
    QString localName = {};

    IRemoteCommsChannel *provisioner() const { return qobject_cast<IRemoteCommsChannel *>(channel); }
};

VornRemoteDevice::VornRemoteDevice(IDeviceFactory *factory, const QString &deviceId)
    : DeviceFrame(factory)
    , d(new Private{deviceId, tr("%1 (Remote)", "Product name").arg("Vorn Tiro"), {this, {.oneCommandAtATime = true}}})
{
    addProtocols(createRadarProtocols(this));
    d->local.onFailure([this](CommandClient::Failure failure) {
        showNotice(QMessageBox::Warning, tr("Provision Remote Access"),
                   CommandClient::failureText(failure, d->localName) + ' ' + tr("Failed to provision device"));
    });
}

VornRemoteDevice::~VornRemoteDevice() = default;

QString VornRemoteDevice::deviceId() const
{
    return d->deviceId;
}

QIcon VornRemoteDevice::icon() const
{
    // Read once: a workbench may list thousands of remote radars.
    static const QIcon icon(":/Vornkit/icons/Cellular Network_64px.png");
    return icon;
}

QString VornRemoteDevice::name() const
{
    return d->name;
}

void VornRemoteDevice::setName(const QString &name)
{
    d->name = name;
}

ICommsChannel *VornRemoteDevice::commsChannel() const
{
    return qobject_cast<ICommsChannel *>(d->channel);
}

void VornRemoteDevice::setCommsChannel(ICommsChannel *channel)
{
    if (channel == commsChannel())
        return;
    if (d->channel)
        d->channel->disconnect(this);
    d->channel = channel ? channel->object() : nullptr;
    d->lastFailure.clear();
    setUnreachableReason({});
    if (!channel)
        return;
    connect(d->channel, SIGNAL(opened()), this, SLOT(onCommsChannelOpened()));
    connect(d->channel, SIGNAL(closed()), this, SLOT(onCommsChannelClosed()));
    connect(d->channel, SIGNAL(error(ICommsChannel::CommsError)), this,
            SLOT(onCommsChannelError(ICommsChannel::CommsError)));
    // Not every channel explains itself in words.
    if (d->channel->metaObject()->indexOfSignal("failed(QString)") >= 0)
        connect(d->channel, SIGNAL(failed(QString)), this, SLOT(onCommsChannelFailed(QString)));
}

QString VornRemoteDevice::unreachableReason() const
{
    return d->unreachableReason;
}

void VornRemoteDevice::setUnreachableReason(const QString &reason)
{
    if (std::exchange(d->unreachableReason, reason) != reason)
        factory()->notifyDeviceUpdated(this);
}

void VornRemoteDevice::onCommsChannelFailed(const QString &explanation)
{
    d->lastFailure = explanation;
}

void VornRemoteDevice::onCommsChannelError(ICommsChannel::CommsError error)
{
    // A connection that was lost says nothing of whether the radar can be reached again.
    if (error == ICommsChannel::ConnectFailed)
        setUnreachableReason(d->lastFailure.isEmpty() ? tr("%1 could not be reached.").arg(d->name) : d->lastFailure);
    d->lastFailure.clear();
}

bool VornRemoteDevice::requestCommsChannel(QObject *receiver, const char *member)
{
    if (!d->channel) {
        QMessageBox::information(
            PX::getObject<QMainWindow>(), tr("Connection"),
            tr("The remote access configuration must be completed before this device can be used."));
        return false;
    }
    d->request = ChannelRequest(receiver, member);
    if (d->channelOpen)
        d->request.deliver(commsChannel());
    else
        commsChannel()->open();
    return true;
}

void VornRemoteDevice::onCommsChannelOpened()
{
    d->channelOpen = true;
    setUnreachableReason({});
    d->request.deliver(commsChannel());
}

void VornRemoteDevice::onCommsChannelClosed()
{
    d->channelOpen = false;
    emit deviceClosed();
}

bool VornRemoteDevice::load(const QDomElement &element)
{
    if (const QDomElement name = element.lastChildElement(nameTag); !name.isNull())
        d->name = name.text();
    loadAccessSettings(element, this);
    setCommsChannel(createChannel(this, element.lastChildElement(activeChannelTag).text()));
    return true;
}

bool VornRemoteDevice::save(QDomElement &parent)
{
    QDomElement element = parent.appendChild(parent.ownerDocument().createElement("device")).toElement();
    element.setAttribute("factoryId", factory()->id());
    element.setAttribute("type", id());
    element.setAttribute("id", d->deviceId);
    appendText(element, nameTag, d->name);
    if (d->channel)
        appendText(element, activeChannelTag, commsChannel()->id());
    for (IRemoteAccessFactory *access : PX::getObjects<IRemoteAccessFactory>())
        access->saveSettings(element, this);
    return true;
}

bool VornRemoteDevice::provision(bool *cancelled)
{
    const QList<IDevice *> radars = localRadars();
    if (radars.isEmpty()) {
        *cancelled = QMessageBox::question(PX::getObject<QMainWindow>(), tr("Provision Device"),
                                           tr("Are you sure you want to provision this device remotely?"))
                     != QMessageBox::Yes;
        return !*cancelled && startProvisioning(nullptr);
    }
    SelectDeviceDialog dialog(radars);
    *cancelled = dialog.exec() != QDialog::Accepted;
    return !*cancelled && startProvisioning(dialog.selectedDevice());
}

bool VornRemoteDevice::startProvisioning(IDevice *localRadar)
{
    if (!d->provisioner() || d->provisioner()->provisioningData().isNull())
        return false;
    if (localRadar) {
        requestLocalChannel(localRadar);
    } else {
        connect(d->channel, SIGNAL(provisionComplete(IRemoteCommsChannel::ProvisionState)), this,
                SLOT(onProvisionComplete(IRemoteCommsChannel::ProvisionState)), Qt::UniqueConnection);
        d->provisioner()->provision();
    }
    return true;
}

void VornRemoteDevice::requestLocalChannel(IDevice *radar)
{
    disconnect(d->localRadarWatch);
    d->localName = radar->name();
    d->localRadarWatch = connect(radar->object(), SIGNAL(deviceClosed()), this, SLOT(onLocalDeviceUnreachable()));
    if (!radar->requestCommsChannel(this, SLOT(onLocalDeviceOpened(ICommsChannel *))) || !channelMayOpenLater(*radar))
        onLocalDeviceUnreachable();
}

void VornRemoteDevice::onLocalDeviceUnreachable()
{
    const bool stillAwaited = disconnect(d->localRadarWatch);
    if (stillAwaited)
        onProvisionComplete(IRemoteCommsChannel::ProvisioningFailed);
}

void VornRemoteDevice::onLocalDeviceOpened(ICommsChannel *channel)
{
    disconnect(d->localRadarWatch);
    // An earlier provisioning may still be waiting for an answer that never came.
    d->local.abandon();
    d->local.release();
    d->local.setChannel(channel);
    d->local.listen(SIGNAL(onDataAvailable()), SLOT(onLocalCommsChannelDataAvailable()));
    d->local.listen(SIGNAL(closed()), SLOT(onLocalCommsChannelClosed()));
    d->local.listen(SIGNAL(claimChanged(QObject *, QObject *)), SLOT(onLocalClaimChanged()));
    if (d->local.claim(tr("Provisioning Remote Access..."))) {
        onClaimLocalInterface();
        return;
    }
    QMessageBox::information(nullptr, tr("Connection Problem"),
                             tr("The device is currently being used by a tool in an exclusive mode, remote access "
                                "provisioning cannot be started at this time."));
}

void VornRemoteDevice::onClaimLocalInterface()
{
    const QString data = d->provisioner() ? d->provisioner()->provisioningData() : QString();
    d->local.sendBytes(tr("Provisioning Remote Access...."), provisionCommand(data));
}

void VornRemoteDevice::onLocalCommsChannelDataAvailable()
{
    qCDebug(vornkitLog) << "onLocalCommsChannelDataAvailable";
    const std::optional<QByteArray> reply = d->local.takeReply();
    if (!reply)
        return;
    qCDebug(vornkitLog) << *reply;
    d->local.finishCommand();
    d->local.release();
    onProvisionComplete(provisionStateOf(*reply));
}

void VornRemoteDevice::onLocalCommsChannelClosed()
{
    // Giving up the claim also reports a provisioning that is still unanswered.
    d->local.release();
    d->local.setChannel(nullptr);
}

void VornRemoteDevice::onLocalClaimChanged()
{
    if (d->local.abandonIfDisplaced())
        onProvisionComplete(IRemoteCommsChannel::ProvisioningFailed);
}

void VornRemoteDevice::onProvisionComplete(IRemoteCommsChannel::ProvisionState state)
{
    showNotice(QMessageBox::Information, tr("Provision Remote Access"),
               state == IRemoteCommsChannel::Provisioned ? tr("Device successfully provisioned")
                                                         : tr("Failed to provision device"));
}
