#pragma once

#include "interfaces/channelframe.h"
#include "interfaces/host/iremoteaccess.h"

#include <memory>

class IDevice;

struct TcpAddress {
    QString host;
    quint16 port = 0;

    bool isComplete() const { return !host.isEmpty() && port != 0; }
    QString text() const { return QString("%1:%2").arg(host).arg(port); }
    bool operator==(const TcpAddress &) const = default;
};

/// A remote radar's channel: a plain TCP byte stream, neither encrypted nor authenticated. Lives on the GUI thread.
class TcpChannel : public ChannelFrame, public IRemoteCommsChannel
{
    Q_OBJECT
    Q_INTERFACES(ICommsChannel IRemoteCommsChannel)

public:
    static constexpr char channelId[] = "com.revuvedavazudivavod.atelion.tcpchannel";

    TcpChannel(IDevice *device, QObject *parent);
    ~TcpChannel() override;

    TcpAddress address() const;
    /// Closes a connection to another address.
    void setAddress(const TcpAddress &address);

    QObject *object() override { return this; }
    QString id() const override { return channelId; }
    int type() const override { return Network; }
    int write(const QByteArray &data) override;
    /// Ends later, in opened() or in error() and closed().
    void open() override;
    void close() override;

    QString provisioningData() const override;
    void provision() override;

signals:
    void onDataAvailable() override;
    void opened() override;
    void closed() override;
    void error(ICommsChannel::CommsError error) override;
    void claimChanged(QObject *previous, QObject *current) override;
    void message(QObject *sender, QString name, QVariantMap arguments) override;
    void provisionComplete(IRemoteCommsChannel::ProvisionState state) override;
    /// What the user should be told of an error().
    void failed(const QString &explanation);

private:
    void onConnected();
    void onReadyRead();
    void onSocketError();

    struct Private;
    std::unique_ptr<Private> d;
};
