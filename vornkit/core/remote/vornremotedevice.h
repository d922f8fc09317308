#pragma once

#include "interfaces/host/iremoteaccess.h"
#include "interfaces/icommschannel.h"
#include "interfaces/iremotedevice.h"
#include "vornkit/core/devices/deviceframe.h"

/// A radar behind a channel of the host's remote access. Lives on the GUI thread.
class VornRemoteDevice : public DeviceFrame<IRemoteDevice>
{
    Q_OBJECT
    Q_INTERFACES(IRemoteDevice)

public:
    VornRemoteDevice(IDeviceFactory *factory, const QString &deviceId);
    ~VornRemoteDevice() override;

    QString deviceId() const override;
    QIcon icon() const override;
    QString name() const override;
    bool requestCommsChannel(QObject *receiver, const char *member) override;
    /// The channel is the remote access's to close.
    void close() override {}
    bool load(const QDomElement &element) override;
    bool save(QDomElement &parent) override;
    ICommsChannel *commsChannel() const override;

    void setCommsChannel(ICommsChannel *channel) override;
    bool isProvisioned() const override { return false; }
    bool provision(bool *cancelled) override;
    QWidget *configurationWidget() override { return nullptr; }
    void setName(const QString &name) override;
    QString unreachableReason() const override;

public slots:
    bool canReleaseCommsChannel() const { return true; }

signals:
    void deviceClosed() override;
    void deviceError(int error) override;

private slots:
    void onCommsChannelOpened();
    void onCommsChannelClosed();
    void onCommsChannelFailed(const QString &explanation);
    void onCommsChannelError(ICommsChannel::CommsError error);
    void onLocalDeviceUnreachable();
    void onLocalDeviceOpened(ICommsChannel *channel);
    void onLocalCommsChannelDataAvailable();
    void onLocalCommsChannelClosed();
    void onLocalClaimChanged();
    void onClaimLocalInterface();
    void onProvisionComplete(IRemoteCommsChannel::ProvisionState state);

private:
    /// Null to provision over the remote channel.
    bool startProvisioning(IDevice *localRadar);
    void requestLocalChannel(IDevice *radar);
    void setUnreachableReason(const QString &reason);

    struct Private;
    std::unique_ptr<Private> d;
};
