#pragma once

#include "interfaces/icommschannel.h"
#include "interfaces/idevice.h"
#include "tests/radar/benchradar.h"

class VornDeviceFactory;

/// A bench radar that is plugged in as a real device, with the real channel, through the real device factory: the one
/// in the object pool if there is one (so make the rig after the host, and let it go first), else one of its own.
/// Lives on the test's thread.
class RadarRig : public QObject
{
    Q_OBJECT

public:
    enum Link { Usb, Bluetooth };
    Q_ENUM(Link)

    /// Plugs the radar in. Without a device identifier it gets one that no other rig has; on Bluetooth
    /// the identifier is an address.
    explicit RadarRig(Link link = Usb, const QString &deviceId = {});
    ~RadarRig() override;

    /// The Device ID record by which a radar is known on Bluetooth.
    static QString serviceRecord();

    /// On USB each plugging makes a new device. On Bluetooth the one device comes into range.
    void plugIn();
    /// Also happens when the radar's faults lose the link.
    void unplug();
    /// On Bluetooth, the radar ends the link and stays in range, as one that is switched off while the computer's
    /// adapter stays on. The next connection reaches it again.
    void hangUp();
    /// The radar stays listed, but its channel cannot be opened, as without the right to do so or out of reach.
    void makeUnreachable();
    bool isPluggedIn() const;
    /// On USB, the radar stops reading reports, so that each write waits in the kernel, until told otherwise.
    void setRefusingReports(bool refusing);

    /// The latest device. It outlives its unplugging.
    IDevice *device() const;
    /// Waits until the device's channel is open. Null if it never is.
    ICommsChannel *openChannel();
    VornDeviceFactory *factory() const;

    BenchRadar radar;

private slots:
    void onDeviceOpened(ICommsChannel *channel);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
