#pragma once

#include <QObject>

#include <memory>

class ICommsChannel;
class IDevice;
class IDeviceFactory;

/// The provisioning of one radar from a bundle: it uploads the files from a folder of its own, activates the
/// application and then deletes itself. Lives on the GUI thread.
class BundleProvisioning : public QObject
{
    Q_OBJECT

public:
    /// Provisions the radars that the user chooses, and tells the user of whatever goes wrong. A radar whose link is
    /// not up yet is served when it is. The component owns such provisionings, and activates in its own name.
    static void openBundle(const QString &fileName, const IDeviceFactory &factory, QObject *component);

    ~BundleProvisioning() override;

private slots:
    void onProvisionTransferComplete();
    void onTransferFailed();
    void onDeviceOpened(ICommsChannel *channel);
    void onDeviceClosed();

private:
    struct Private;
    BundleProvisioning(std::unique_ptr<Private> job, QObject *component);

    void upload();
    void fail(const QString &reason);

    std::unique_ptr<Private> d;
};
