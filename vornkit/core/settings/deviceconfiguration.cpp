#include "deviceconfiguration.h"

#include "interfaces/commandclient.h"
#include "interfaces/idevice.h"
#include "settingstree.h"
#include "vornkit/core/link/channelopening.h"
#include "vornkit/logging.h"

#include <QLocale>

namespace {

/// A late answer to the channel's previous owner can take the place of ours, but not time after time.
constexpr int mostUnclearReplies = 2;

} // namespace

struct DeviceConfiguration::Private {
    Private(DeviceConfiguration *q, IDevice *device)
        : q(q)
        , device(device)
        , client(q, {.reader = CommandClient::Reader::WholeDraining, .oneCommandAtATime = true})
    {}

    /// Made when it is first needed: a workbench may list thousands of radars whose settings are never shown.
    SettingsTree &tree()
    {
        if (!settings) {
            settings = std::make_unique<SettingsTree>();
            settings->setEnabled(false);
            QObject::connect(settings.get(), &SettingsTree::edited, q, [this](const SettingEdit &edit) {
                enqueue(edit);
                q->resumeIfChannelIsFree();
            });
        }
        return *settings;
    }

    QList<SettingEdit>::iterator waitingEdit(const QString &name)
    {
        return std::ranges::find(waitingEdits, name, &SettingEdit::name);
    }
    bool isSuperseded(const SettingEdit &edit) { return waitingEdit(edit.name) != waitingEdits.end(); }

    void enqueue(const SettingEdit &edit)
    {
        if (const auto earlier = waitingEdit(edit.name); earlier != waitingEdits.end())
            *earlier = edit;
        else
            waitingEdits.append(edit);
    }

    /// For an edit of which it is not known whether it reached the radar.
    void requeueSentEdit()
    {
        if (const auto edit = std::exchange(sentEdit, std::nullopt); edit && !isSuperseded(*edit))
            waitingEdits.prepend(*edit);
    }

    DeviceConfiguration *const q;
    IDevice *const device;
    CommandClient client;
    std::unique_ptr<SettingsTree> settings;
    bool awaitingChannel = false;
    /// Between activate() and deactivate(): while its editor is not shown, no other tool need wait for it.
    bool active = false;
    bool loaded = false;
    /// The latest unsent edit of each setting, oldest first.
    QList<SettingEdit> waitingEdits;
    std::optional<SettingEdit> sentEdit;
    int unclearReplies = 0;
};

DeviceConfiguration::DeviceConfiguration(IDevice *device, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, device))
{
    d->client.onFailure([this](CommandClient::Failure failure) { onExchangeFailed(failure); });
    connect(device->object(), SIGNAL(deviceClosed()), this, SLOT(onDeviceClosed()));
    connect(device->object(), SIGNAL(deviceError(int)), this, SLOT(onDeviceError(int)));
}

DeviceConfiguration::~DeviceConfiguration() = default;

QWidget *DeviceConfiguration::widget()
{
    return &d->tree();
}

void DeviceConfiguration::activate()
{
    d->active = true;
}

void DeviceConfiguration::deactivate()
{
    d->active = false;
}

void DeviceConfiguration::open()
{
    d->loaded = false;
    d->unclearReplies = 0;
    d->client.abandon();
    // An edit that the radar never confirmed is not sent again unasked: the settings are read anew instead.
    d->sentEdit.reset();
    d->waitingEdits.clear();
    d->client.release();
    d->tree().clear();
    d->tree().showProblem({});
    d->awaitingChannel = true;
    const bool requested = d->device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *)));
    if (requested && d->awaitingChannel && !channelMayOpenLater(*d->device)) {
        onDeviceError(ICommsChannel::ConnectFailed);
        // Queued, since the caller has yet to show the editor that this closes.
        QMetaObject::invokeMethod(this, &DeviceConfiguration::onDeviceClosed, Qt::QueuedConnection);
    }
}

bool DeviceConfiguration::canReleaseCommsChannel() const
{
    return !d->client.channel() || d->loaded || !d->active;
}

void DeviceConfiguration::onDeviceOpened(ICommsChannel *channel)
{
    d->awaitingChannel = false;
    d->client.setChannel(channel);
    d->client.listen(SIGNAL(onDataAvailable()), SLOT(onCommsChannelDataAvailable()));
    d->client.listen(SIGNAL(claimChanged(QObject *, QObject *)), SLOT(onClaimChanged(QObject *, QObject *)));
    d->client.listen(SIGNAL(message(QObject *, QString, QVariantMap)),
                     SLOT(onCommsChannelMessage(QObject *, QString, QVariantMap)));
    d->client.listen(SIGNAL(closed()), SLOT(onDeviceClosed()));
    sendNextCommand();
}

void DeviceConfiguration::onDeviceClosed()
{
    d->awaitingChannel = false;
    d->loaded = false;
    d->waitingEdits.clear();
    d->sentEdit.reset();
    if (d->settings)
        d->settings->clear();
    d->client.release();
    // A request on the closed channel would never be answered, and would keep every other tool out once it reopens.
    d->client.setChannel(nullptr);
    emit closed();
}

void DeviceConfiguration::onDeviceError(int error)
{
    if (d->awaitingChannel && error == ICommsChannel::ConnectFailed)
        reportUnreachable(*d->device);
}

void DeviceConfiguration::onCommsChannelDataAvailable()
{
    if (const auto reply = d->client.takeReply())
        handleInput(*reply);
}

void DeviceConfiguration::onClaimChanged(QObject *previous, QObject *next)
{
    if (d->client.abandonIfDisplaced())
        d->requeueSentEdit();
    d->tree().setEnabled(!next || next == this);
    // The channel is also free for a moment in the middle of a takeover, so look again afterwards.
    if (!next && previous != this)
        QMetaObject::invokeMethod(this, &DeviceConfiguration::resumeIfChannelIsFree, Qt::QueuedConnection);
}

void DeviceConfiguration::onCommsChannelMessage(QObject *, QString name, QVariantMap)
{
    if (name != restartNotice)
        return;
    // Those edits were meant for the application that has gone.
    d->waitingEdits.clear();
    d->loaded = false;
    d->tree().setEnabled(false);
    sendNextCommand();
}

void DeviceConfiguration::onExchangeFailed(CommandClient::Failure failure)
{
    qCDebug(vornkitLog) << "DeviceConfiguration::onExchangeFailed" << int(failure);
    QString text = CommandClient::failureText(failure, d->device->name());
    if (const auto edit = std::exchange(d->sentEdit, std::nullopt)) {
        text += ' '
                + tr("The change of \"%1\" may not have been made; reopen Configuration to see what the radar holds.")
                      .arg(d->tree().displayName(edit->name));
        if (!d->isSuperseded(*edit))
            d->tree().revert(edit->name);
    } else {
        text += ' ' + tr("Reopen Configuration to try again.");
    }
    d->tree().showProblem(text);
    d->waitingEdits.clear();
}

void DeviceConfiguration::resumeIfChannelIsFree()
{
    if (d->client.channel() && d->client.channel()->isClaimedBy(nullptr))
        sendNextCommand();
}

void DeviceConfiguration::sendNextCommand()
{
    if (d->client.isInFlight())
        return;

    if (!d->waitingEdits.isEmpty()) {
        const SettingEdit edit = d->waitingEdits.takeFirst();
        d->sentEdit = edit;
        if (!sendCommand(tr("Changing Setting..."), QString("SET %1 %2").arg(edit.name, edit.text)))
            d->requeueSentEdit();
    } else if (!d->loaded) {
        d->tree().clear();
        sendCommand(tr("Retrieving Configuration..."), "SETTINGS " + QLocale::system().name().left(2));
    }
}

bool DeviceConfiguration::sendCommand(const QString &activity, const QString &command)
{
    qCDebug(vornkitLog) << "DeviceConfiguration::sendCommand" << command;
    return d->client.send(activity, command) == CommandClient::SendResult::Sent;
}

void DeviceConfiguration::handleInput(const QByteArray &bytes)
{
    const std::optional<SettingEdit> edit = std::exchange(d->sentEdit, std::nullopt);
    const std::optional<Reply> reply = parseReply(bytes);
    const bool understood = reply && reply->command == (edit ? "SET" : "SETTINGS");
    // A late answer to another tool may hold the Bluetooth PIN.
    qCDebug(vornkitLog) << "DeviceConfiguration::handleInput" << QString::fromLatin1(understood ? bytes : "");

    if (!understood) {
        // What the radar holds is no longer certain, so it is asked.
        d->loaded = false;
    } else if (!edit) {
        d->tree().showSettings(reply->body);
        d->loaded = true;
    } else if (reply->succeeded()) {
        d->tree().confirm(*edit);
        d->tree().showProblem({});
    } else {
        // The radar's status line is its own; the sentence for the user is ours.
        d->tree().showProblem(tr("%1 did not take the new value of \"%2\", so the setting keeps its value.")
                                  .arg(d->device->name(), d->tree().displayName(edit->name)));
        if (!d->isSuperseded(*edit))
            d->tree().revert(edit->name);
    }
    d->unclearReplies = understood ? 0 : d->unclearReplies + 1;
    d->client.finishCommand();
    d->client.release();

    if (d->unclearReplies <= mostUnclearReplies)
        resumeIfChannelIsFree();
}
