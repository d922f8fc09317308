#include "radarrig.h"

#include "fakehidport.h"
#include "platform/plexium/applicationservices.h"
#include "platform/porthaven/porthaven.h"
#include "vornkit/core/devices/vorndevicefactory.h"

#include <QPointer>

struct RadarRig::Private {
    USBDevice usbRecord;
    std::unique_ptr<VornDeviceFactory> ownFactory = nullptr;
    QPointer<VornDeviceFactory> factory = nullptr;
    std::unique_ptr<FakeHidPort> port = nullptr;
    IDevice *device = nullptr;
};

RadarRig::RadarRig(Link, const QString &deviceId)
{
    static int count = 0;
    const QString number = QString::number(++count).rightJustified(4, '0');
    d.reset(new Private{{"bench/hid" + number, "1F1E", "8000", deviceId.isEmpty() ? "BENCH" + number : deviceId}});

    d->factory = PX::getObject<VornDeviceFactory>();
    if (!d->factory) {
        d->ownFactory = std::make_unique<VornDeviceFactory>();
        d->factory = d->ownFactory.get();
    }
    connect(&radar, &BenchRadar::linkLost, this, &RadarRig::unplug, Qt::QueuedConnection);
    plugIn();
}

RadarRig::~RadarRig()
{
    unplug();
}

void RadarRig::plugIn()
{
    if (isPluggedIn())
        return;
    d->port = std::make_unique<FakeHidPort>(d->usbRecord.path());
    const auto receive = [this](const QByteArray &bytes) { radar.receive(bytes); };
    connect(d->port.get(), &FakeHidPort::received, d->port.get(), receive, Qt::QueuedConnection);
    connect(&radar, &BenchRadar::sent, d->port.get(), &FakeHidPort::send);

    const QObject plugging;
    connect(d->factory, &VornDeviceFactory::deviceConnected, &plugging, [this](IDevice *added) { d->device = added; });
    emit d->factory->findChild<Porthaven *>()->deviceAdded(&d->usbRecord);
}

void RadarRig::unplug()
{
    if (!isPluggedIn())
        return;
    d->port = nullptr;
    radar.resetLink();
    if (d->factory)
        emit d->factory->findChild<Porthaven *>()->deviceRemoved(&d->usbRecord);
}

bool RadarRig::isPluggedIn() const
{
    return d->port != nullptr;
}

IDevice *RadarRig::device() const
{
    return d->device;
}

ICommsChannel *RadarRig::openChannel()
{
    d->device->requestCommsChannel(nullptr, nullptr);
    return d->device->commsChannel();
}

VornDeviceFactory *RadarRig::factory() const
{
    return d->factory;
}
