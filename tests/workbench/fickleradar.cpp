/*
 * Puts a bench radar behind one of two kinds of link and lets a test connect, disconnect or break
 * it. Over USB or Bluetooth a rig holds both the radar and its device; over TCP a local server
 * speaks for the radar, and an entry among the remote devices points at the server's port. The
 * later calls pick their side by whether m_rig is set, so the constructor settles that before it
 * first calls bench().
 */
#include "fickleradar.h"

#include "atelion/remote/remotedevices.h"
#include "atelion/remote/tcpaccess.h"
#include "atelion/remote/tcpchannel.h"
#include "interfaces/iremotedevice.h"
#include "platform/plexium/applicationservices.h"
#include "tests/radar/benchcalendar.h"
#include "tests/radar/benchfiles.h"
#include "tests/radar/benchgps.h"
#include "tests/radar/benchliveview.h"
#include "tests/radar/benchproperties.h"
#include "tests/radar/benchprovisioning.h"
#include "tests/radar/benchserver.h"
#include "tests/rig/radarrig.h"
#include "tests/support/randombytes.h"

namespace {

/// A transfer then lasts for some steps of the user.
constexpr int bytesPerMillisecond = 100;
// At the rate above, one log takes about 60 ms to transfer.
constexpr int logSize = 6000;

bool isListed(IRemoteDevice *device)
{
    return PX::getObject<RemoteDevices>()->remoteDevices().contains(device);
}

} // namespace

FickleRadar::FickleRadar(Link link)
{
    if (link == Link::Tcp) {
        m_remoteRadar = std::make_unique<BenchRadar>();
        m_server = std::make_unique<BenchServer>(*m_remoteRadar);
        // No port is named, so arrive() asks the server which one it has got.
        m_server->listen(QHostAddress::LocalHost);
    } else {
        m_rig = std::make_unique<RadarRig>(link == Link::Usb ? RadarRig::Usb : RadarRig::Bluetooth);
    }

    bench().module<BenchCalendar>();
    bench().module<BenchGps>();
    bench().module<BenchLiveView>().traffic = true;
    bench().module<BenchProperties>();
    bench().module<BenchProvisioning>();
    auto &files = bench().module<BenchFiles>();
    files.toComputer.quality.bytesPerMillisecond = bytesPerMillisecond;
    files.fromComputer.quality.bytesPerMillisecond = bytesPerMillisecond;
    fillLogs();
    arrive();
}

FickleRadar::~FickleRadar() = default;

void FickleRadar::fillLogs()
{
    for (const char *name : {"first.log", "second.log"})
        bench().module<BenchFiles>().addLog(name, randomBytes(logSize));
}

void FickleRadar::arrive()
{
    if (m_rig)
        return m_rig->plugIn();

    // A device that has left the list is not brought back. A new one takes its place, and device()
    // returns that one from then on.
    const bool isNew = !isListed(m_remoteDevice);
    if (isNew)
        m_remoteDevice = PX::getObject<IRemoteDeviceFactory>()->createDevice({}, {});
    TcpChannel *channel = PX::getObject<TcpAccess>()->channelOf(m_remoteDevice);
    // Set for a listed device too, since its address may have been changed in the meantime.
    channel->setAddress({"127.0.0.1", m_server->serverPort()});
    if (!isNew)
        return;
    m_remoteDevice->setCommsChannel(channel);
    // The list takes ownership through the QObject; m_remoteDevice only points to it.
    PX::getObject<RemoteDevices>()->add(std::unique_ptr<QObject>(m_remoteDevice->object()));
}

void FickleRadar::leave()
{
    if (m_rig)
        m_rig->unplug();
    else if (isListed(m_remoteDevice))
        PX::getObject<RemoteDevices>()->remove(m_remoteDevice);
}

void FickleRadar::dropLink()
{
    emit bench().linkLost();
}

IDevice *FickleRadar::device() const
{
    return m_rig ? m_rig->device() : m_remoteDevice;
}

BenchRadar &FickleRadar::bench() const
{
    return m_rig ? m_rig->radar : *m_remoteRadar;
}
