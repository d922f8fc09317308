#include "channelprovisioning.h"

#include "tcpchannel.h"

#include <QTimer>

namespace {

/// No other tool can take the channel meanwhile, so a silent radar must not keep it for good.
constexpr std::chrono::seconds patience{45};

} // namespace

ChannelProvisioning::ChannelProvisioning(TcpChannel *channel)
    : QObject(channel)
    , m_channel(channel)
{
    const auto fail = [this] { finish(IRemoteCommsChannel::ProvisioningFailed); };
    QTimer::singleShot(patience, this, fail);
    connect(channel, &TcpChannel::closed, this, fail);
    connect(channel, &TcpChannel::onDataAvailable, this, [this] {
        if (const auto reply = m_client.takeReply())
            finish(provisionStateOf(*reply));
    });
}

void ChannelProvisioning::onDeviceOpened(ICommsChannel *channel)
{
    if (m_finished)
        return;
    m_client.setChannel(channel);
    const QByteArray command = provisionCommand(m_channel->provisioningData());
    if (m_client.sendBytes(tr("Provisioning Remote Access..."), command) != CommandClient::SendResult::Sent)
        finish(IRemoteCommsChannel::ProvisioningFailed);
}

void ChannelProvisioning::finish(IRemoteCommsChannel::ProvisionState state)
{
    if (std::exchange(m_finished, true))
        return;
    m_client.release();
    deleteLater();
    // Queued, since the listener's message box would hold up the channel's other listeners.
    QTimer::singleShot(0, m_channel, [channel = m_channel, state] { emit channel->provisionComplete(state); });
}
