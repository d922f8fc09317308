#pragma once

#include <memory>

class BenchRadar;
class BenchServer;
class IDevice;
class IRemoteDevice;
class RadarRig;

/// A bench radar that knows every command, on a link that comes and goes. Made after the workbench has started, and
/// may outlive it.
class FickleRadar
{
public:
    enum class Link { Usb, Bluetooth, Tcp };

    explicit FickleRadar(Link link);
    ~FickleRadar();

    /// It has logs from the start, until it is erased.
    void fillLogs();
    /// Sees to it that the radar is plugged in, or among the remote radars with its right address.
    void arrive();
    /// Unplugs the radar, or removes it from the remote radars.
    void leave();
    /// The radar breaks the link. A remote one stays listed.
    void dropLink();

    /// The latest.
    IDevice *device() const;
    BenchRadar &bench() const;

private:
    // Either the rig, or the rest.
    std::unique_ptr<RadarRig> m_rig;
    std::unique_ptr<BenchRadar> m_remoteRadar;
    std::unique_ptr<BenchServer> m_server;
    IRemoteDevice *m_remoteDevice = nullptr;
};
