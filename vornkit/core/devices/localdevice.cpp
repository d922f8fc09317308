#include "localdevice.h"

#include "radarprotocols.h"
#include "vornkit/core/link/vorncommschannel.h"
#include "vornkit/logging.h"

LocalDevice::LocalDevice(IDeviceFactory *factory, const QString &deviceId, VornCommsChannel *channel)
    : DeviceFrame(factory)
    , m_deviceId(deviceId)
    , m_channel(channel)
{
    channel->setParent(this);
    connect(channel, &VornCommsChannel::opened, this, &LocalDevice::onCommsChannelOpened);
    connect(channel, &VornCommsChannel::closed, this, &LocalDevice::onCommsChannelClosed);
    connect(channel, &VornCommsChannel::error, this, &LocalDevice::onCommsChannelError);
    addProtocols(createRadarProtocols(this));
}

bool LocalDevice::requestCommsChannel(QObject *receiver, const char *member)
{
    m_request = ChannelRequest(receiver, member);
    if (m_opened)
        m_request.deliver(m_channel);
    else
        m_channel->open();
    return true;
}

void LocalDevice::close()
{
    m_channel->close();
}

ICommsChannel *LocalDevice::commsChannel() const
{
    return m_channel;
}

void LocalDevice::onCommsChannelOpened()
{
    m_opened = true;
    m_request.deliver(m_channel);
}

void LocalDevice::onCommsChannelClosed()
{
    m_opened = false;
    emit deviceClosed();
}

void LocalDevice::onCommsChannelError(ICommsChannel::CommsError error)
{
    qCDebug(vornkitLog) << "commsError:" << error;
    m_opened = false;
    emit deviceError(error);
}
