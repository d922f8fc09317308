#pragma once

#include "vornkit/core/devices/deviceframe.h"

/// The simulated radar: a device like any other, behind whose channel a device application runs on a thread of its
/// own. Lives on the GUI thread.
class VornSimulatorDevice : public DeviceFrame<IDevice>
{
    Q_OBJECT
    Q_INTERFACES(IDevice)

public:
    explicit VornSimulatorDevice(IDeviceFactory *factory);
    ~VornSimulatorDevice() override;

    QString deviceId() const override { return {}; }
    QString name() const override;
    QIcon icon() const override { return QIcon(":/Vornkit/icons/Simulator_64px.png"); }
    /// Hands the channel over at once. False for a member that is not SLOT() text.
    bool requestCommsChannel(QObject *receiver, const char *member) override;
    void close() override;
    ICommsChannel *commsChannel() const override;

    /// The run settings are used by reference until stop().
    void start(const QVariantMap &settings);
    /// Returns when the thread has ended, whatever the program was doing.
    void stop();

signals:
    void deviceClosed() override;
    void deviceError(int error) override;

private slots:
    void onPawnVirtualMachineStarted();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
