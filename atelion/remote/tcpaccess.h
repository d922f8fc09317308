#pragma once

#include "interfaces/host/iremoteaccess.h"

#include <QHash>

class TcpChannel;

/// Remote access over TCP: keeps a channel, and with it an address, for each remote device, and tells the user when a
/// connection fails. Lives on the GUI thread.
class TcpAccess : public QObject, public IRemoteAccessFactory
{
    Q_OBJECT
    Q_INTERFACES(IRemoteAccessFactory)

public:
    using QObject::QObject;

    /// Always the same one for a device.
    TcpChannel *channelOf(IRemoteDevice *device);

    QObject *object() override { return this; }
    QString id() const override { return "com.revuvedavazudivavod.atelion.tcpaccess"; }
    QList<QPair<QString, QString>> availableChannels() const override;
    ICommsChannel *createChannel(IRemoteDevice *device, const QString &channelId) override;
    void saveSettings(QDomElement &deviceElement, IRemoteDevice *device) override;
    void loadSettings(const QDomElement &element, IRemoteDevice *device) override;

private:
    void showFailure(const QString &explanation);

    QHash<IRemoteDevice *, TcpChannel *> m_channels;
};
