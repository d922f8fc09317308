#pragma once

#include "channelrequest.h"
#include "deviceframe.h"
#include "interfaces/icommschannel.h"

class VornCommsChannel;

/// A radar that this computer reaches directly, with a channel of its own. Lives on the GUI thread.
class LocalDevice : public DeviceFrame<IDevice>
{
    Q_OBJECT
    Q_INTERFACES(IDevice)

public:
    QString deviceId() const override { return m_deviceId; }
    bool requestCommsChannel(QObject *receiver, const char *member) override;
    void close() override;
    ICommsChannel *commsChannel() const override;

signals:
    void deviceClosed() override;
    void deviceError(int error) override;

protected:
    /// Takes the channel over.
    LocalDevice(IDeviceFactory *factory, const QString &deviceId, VornCommsChannel *channel);

    VornCommsChannel *channel() const { return m_channel; }

private slots:
    void onCommsChannelOpened();
    void onCommsChannelClosed();
    void onCommsChannelError(ICommsChannel::CommsError error);

private:
    const QString m_deviceId;
    VornCommsChannel *const m_channel;
    ChannelRequest m_request;
    bool m_opened = false;
};
