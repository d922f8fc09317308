#pragma once

#include "interfaces/commandclient.h"
#include "interfaces/host/iremoteaccess.h"

class TcpChannel;

/// One provisioning of a radar over its own remote channel. It ends by having the channel emit provisionComplete(),
/// and then deletes itself. Lives on the GUI thread.
class ChannelProvisioning : public QObject
{
    Q_OBJECT

public:
    explicit ChannelProvisioning(TcpChannel *channel);

public slots:
    void onDeviceOpened(ICommsChannel *channel);

private:
    void finish(IRemoteCommsChannel::ProvisionState state);

    TcpChannel *const m_channel;
    CommandClient m_client{this, {}};
    bool m_finished = false;
};
