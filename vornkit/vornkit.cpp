#include "vornkit.h"

#include "interfaces/host/icore.h"
#include "platform/flashhaven/flashhaven.h"
#include "platform/plexium/applicationservices.h"
#include "vornkit/core/calibration/displaycalibrationformatter.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/transfer/logs/dravotrafficcountadaptor.h"
#include "vornkit/transfer/logs/vornatrafficcountadaptor.h"
#include "vornkit/transfer/logs/vornxtrafficcountadaptor.h"

/// The objects that the component comes back to. Like all that it publishes, they are its children.
struct Vornkit::Private {
    VornDeviceFactory *deviceFactory = nullptr;
};

Vornkit::Vornkit()
    : d(std::make_unique<Private>())
{}

Vornkit::~Vornkit() = default;

void Vornkit::initialize(const QStringList &)
{
    d->deviceFactory = new VornDeviceFactory(this);

    addContentObject(d->deviceFactory);
    addContentObject(new DravoTrafficCountAdaptor(this));
    addContentObject(new VornXTrafficCountAdaptor(this));
    addContentObject(new VornATrafficCountAdaptor(this));
    addContentObject(new DisplayCalibrationFormatter(this));

    if (auto *core = PX::getObject<ICore>())
        connect(core->object(), SIGNAL(coreOpened()), this, SLOT(onCoreOpened()));

    Flashhaven().test();
}

void Vornkit::onCoreOpened() {}
