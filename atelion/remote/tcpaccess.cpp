/*
 * Gives each device one TcpChannel, created when it is first asked for, and uses that channel as
 * the store for the device's address. Saving, loading and creating all go through channelOf(), so
 * saving a device that had no channel creates one and writes an empty host and port 0.
 */
#include "tcpaccess.h"

#include "interfaces/iremotedevice.h"
#include "interfaces/notice.h"
#include "tcpchannel.h"

#include <QDomDocument>

TcpChannel *TcpAccess::channelOf(IRemoteDevice *device)
{
    // A reference into the hash, where a new device gets a null entry, so that the assignment
    // below also stores the channel.
    TcpChannel *&channel = m_channels[device];
    if (!channel) {
        channel = new TcpChannel(device, this);
        // Queued, so that the device's tools have closed by the time the user reads it.
        connect(channel, &TcpChannel::failed, this, &TcpAccess::showFailure, Qt::QueuedConnection);
    }
    return channel;
}

QList<QPair<QString, QString>> TcpAccess::availableChannels() const
{
    return {{tr("Network (TCP)"), TcpChannel::channelId}};
}

ICommsChannel *TcpAccess::createChannel(IRemoteDevice *device, const QString &)
{
    return channelOf(device);
}

void TcpAccess::saveSettings(QDomElement &deviceElement, IRemoteDevice *device)
{
    const TcpAddress address = channelOf(device)->address();
    QDomElement element = deviceElement.ownerDocument().createElement("remoteAccessFactory");
    element.setAttribute("id", id());
    element.setAttribute("host", address.host);
    element.setAttribute("port", address.port);
    deviceElement.appendChild(element);
}

void TcpAccess::loadSettings(const QDomElement &element, IRemoteDevice *device)
{
    // A port that is missing or too large, such as 70000, is read as 0, which leaves the address
    // incomplete.
    channelOf(device)->setAddress({element.attribute("host"), element.attribute("port").toUShort()});
}

void TcpAccess::showFailure(const QString &explanation)
{
    showNotice(QMessageBox::Warning, tr("Connection Problem"), explanation);
}
