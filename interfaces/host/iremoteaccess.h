#pragma once

#include "interfaces/iinterface.h"
#include "interfaces/reply.h"

#include <QPair>

class ICommsChannel;
class IRemoteDevice;
class QDomElement;

/// What a remote channel offers besides being an ICommsChannel.
class IRemoteCommsChannel : public IInterface
{
public:
    enum ProvisionState { Provisioned = 0, ProvisioningFailed = 1 };

    /// The settings that a radar needs to be reached on this channel; null while they are incomplete. Never logged.
    virtual QString provisioningData() const = 0;
    /// Sends them over the channel itself. Ends in provisionComplete().
    virtual void provision() = 0;

    // Signals
    virtual void provisionComplete(IRemoteCommsChannel::ProvisionState state) = 0;
};

/// One way of reaching remote radars, with its settings for each of them.
class IRemoteAccessFactory : public IInterface
{
public:
    virtual QString id() const = 0;
    /// A display name and a channel identifier for each kind of channel.
    virtual QList<QPair<QString, QString>> availableChannels() const = 0;
    /// The factory owns the channel.
    virtual ICommsChannel *createChannel(IRemoteDevice *device, const QString &channelId) = 0;
    /// Appends a "remoteAccessFactory" element, whose "id" is id(), to the device's element.
    virtual void saveSettings(QDomElement &deviceElement, IRemoteDevice *device) = 0;
    /// Reads that element.
    virtual void loadSettings(const QDomElement &element, IRemoteDevice *device) = 0;
};

/// The command that gives a radar its provisioning data, on whichever channel.
inline QByteArray provisionCommand(const QString &provisioningData)
{
    constexpr char endOfTransmission = 0x04;
    return "REMOTEPROVISION\r\n" + provisioningData.toLatin1() + endOfTransmission;
}

inline IRemoteCommsChannel::ProvisionState provisionStateOf(const QByteArray &replyBytes)
{
    const std::optional<Reply> reply = parseReply(replyBytes);
    const bool accepted = reply && reply->command == "REMOTEPROVISION" && reply->succeeded();
    return accepted ? IRemoteCommsChannel::Provisioned : IRemoteCommsChannel::ProvisioningFailed;
}

Q_DECLARE_INTERFACE(IRemoteCommsChannel, "com.revuvedavazudivavod.IRemoteCommsChannel/1.0.0")
Q_DECLARE_INTERFACE(IRemoteAccessFactory, "com.revuvedavazudivavod.IRemoteAccessFactory/1.0.0")
Q_DECLARE_METATYPE(IRemoteCommsChannel::ProvisionState)
