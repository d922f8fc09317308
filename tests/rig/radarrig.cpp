/*
 * Connects a bench radar to the device factory as if it were real hardware. plugIn() creates the
 * fake port, wires it to the radar and then emits the watcher's signals, from which the factory
 * makes a device; unplug() takes this back. openChannel() then asks that device for a channel and
 * runs the event loop until the answer comes. The port in Private decides whether the rig counts
 * as plugged in.
 */
#include "radarrig.h"

#include "fakehidport.h"
#include "fakerfcommport.h"
#include "platform/airhaven/airhaven.h"
#include "platform/plexium/applicationservices.h"
#include "platform/porthaven/porthaven.h"
#include "vornkit/core/devices/vorndevicefactory.h"

#include <QTest>

namespace {

constexpr int longestConnectMs = 20000;

QString newDeviceId(RadarRig::Link link)
{
    // Counts over all rigs, so each new id differs. The 300th Bluetooth id ends in 01:2C, as 300
    // is 1 * 256 + 44.
    static int count = 0;
    ++count;
    return link == RadarRig::Usb ? QString::asprintf("BENCH%04d", count)
                                 : QString::asprintf("00:1F:1E:00:%02X:%02X", count / 256, count % 256);
}

template <typename Port>
std::unique_ptr<Port> wire(BenchRadar &radar, const QString &address)
{
    auto port = std::make_unique<Port>(address);
    const auto receive = [&radar](const QByteArray &bytes) { radar.receive(bytes); };
    // The HID port emits on the writer's thread with its mutex held. Queued, the bytes reach the
    // radar on the port's own thread, where its reply can lock that mutex.
    QObject::connect(port.get(), &Port::received, port.get(), receive, Qt::QueuedConnection);
    QObject::connect(&radar, &BenchRadar::sent, port.get(), &Port::send);
    // Holds a bare pointer, so whoever destroys the port must also replace this function.
    radar.backlog = [port = port.get()] { return port->backlog(); };
    return port;
}

} // namespace

// The order of the members counts: usbRecord needs deviceId, and since its address goes to the
// factory it must outlive ownFactory. The port is destroyed before both.
struct RadarRig::Private {
    Link link;
    QString deviceId;
    USBDevice usbRecord{QString("bench/%1").arg(quintptr(this)), "1F1E", "8000", deviceId};
    std::unique_ptr<VornDeviceFactory> ownFactory = nullptr;
    QPointer<VornDeviceFactory> factory = PX::getObject<VornDeviceFactory>();
    std::unique_ptr<QObject> port = nullptr;
    IDevice *device = nullptr;
    bool channelOpen = false;
};

RadarRig::RadarRig(Link link, const QString &deviceId)
    : d(new Private{link, deviceId.isEmpty() ? newDeviceId(link) : deviceId})
{
    // A factory that the program already has is used; otherwise the rig makes and owns one.
    if (!d->factory) {
        d->ownFactory = std::make_unique<VornDeviceFactory>();
        d->factory = d->ownFactory.get();
    }
    // Queued, so that the port is not destroyed in the middle of the radar's own signal.
    connect(&radar, &BenchRadar::linkLost, this, &RadarRig::unplug, Qt::QueuedConnection);
    plugIn();
}

RadarRig::~RadarRig()
{
    unplug();
}

QString RadarRig::serviceRecord()
{
    return R"(<record>
  <attribute id="0x0001"><sequence><uuid16 value="0x1200"/></sequence></attribute>
  <attribute id="0x0200"><uint16 value="0x0103"/></attribute>
  <attribute id="0x0201"><uint16 value="0x1f1e"/></attribute>
  <attribute id="0x0202"><uint16 value="0x8000"/></attribute>
  <attribute id="0x0204"><boolean value="1"/></attribute>
  <attribute id="0x0205"><uint16 value="0x0002"/></attribute>
</record>)";
}

void RadarRig::plugIn()
{
    if (isPluggedIn())
        return;
    // Ends the connection below when this method returns, so only a device that is announced
    // during this call is taken.
    const QObject plugging;
    connect(d->factory, &VornDeviceFactory::deviceConnected, &plugging, [this](IDevice *added) { d->device = added; });
    if (d->link == Usb) {
        // The port must exist before the device is announced, since the factory may open it at
        // once.
        d->port = wire<FakeHidPort>(radar, d->usbRecord.path());
        emit d->factory->findChild<Porthaven *>()->deviceAdded(&d->usbRecord);
    } else {
        auto port = wire<FakeRfcommPort>(radar, d->deviceId);
        connect(port.get(), &FakeRfcommPort::connected, &radar, &BenchRadar::resetLink);
        d->port = std::move(port);
        auto *watcher = d->factory->findChild<Airhaven *>();
        emit watcher->deviceAdded({"Vorn Tiro Bench", d->deviceId, {serviceRecord()}, true});
        emit watcher->deviceInRange(d->deviceId);
    }
}

void RadarRig::unplug()
{
    if (!isPluggedIn())
        return;
    // Destroying the port first makes open handles fail before the removal is announced. The
    // factory can already be gone when a rig is destroyed late, hence the check below.
    d->port = nullptr;
    radar.backlog = [] { return qint64(0); };
    radar.resetLink();
    if (!d->factory)
        return;
    if (d->link == Usb)
        emit d->factory->findChild<Porthaven *>()->deviceRemoved(&d->usbRecord);
    else
        emit d->factory->findChild<Airhaven *>()->deviceOutOfRange(d->deviceId);
}

void RadarRig::hangUp()
{
    if (auto *port = qobject_cast<FakeRfcommPort *>(d->port.get()))
        port->hangUp();
}

void RadarRig::makeUnreachable()
{
    radar.backlog = [] { return qint64(0); };
    // The plain object keeps isPluggedIn() true with nothing behind the address. No removal is
    // announced, and hangUp() and setRefusingReports() find no port to act on. The backlog goes
    // first, as this assignment destroys the old port.
    d->port = std::make_unique<QObject>();
}

bool RadarRig::isPluggedIn() const
{
    return d->port != nullptr;
}

void RadarRig::setRefusingReports(bool refusing)
{
    if (auto *port = qobject_cast<FakeHidPort *>(d->port.get()))
        port->setRefusingReports(refusing);
}

IDevice *RadarRig::device() const
{
    return d->device;
}

ICommsChannel *RadarRig::openChannel()
{
    // Cleared before the request, because the answer may come before requestCommsChannel()
    // returns. A device must have been found by then. After 20 seconds without an answer the
    // result is null.
    d->channelOpen = false;
    d->device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *)));
    return QTest::qWaitFor([this] { return d->channelOpen; }, longestConnectMs) ? d->device->commsChannel() : nullptr;
}

VornDeviceFactory *RadarRig::factory() const
{
    return d->factory;
}

void RadarRig::onDeviceOpened(ICommsChannel *)
{
    d->channelOpen = true;
}
