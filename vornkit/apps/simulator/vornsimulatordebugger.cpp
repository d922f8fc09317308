#include "vornsimulatordebugger.h"

#include "platform/plexium/applicationservices.h"
#include "vornkit/core/devices/vorndevicefactory.h"

#include <utility>

struct VornSimulatorDebugger::Private {
    bool idle = true;
    QVariantMap settings;
};

VornSimulatorDebugger::VornSimulatorDebugger(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

VornSimulatorDebugger::~VornSimulatorDebugger() = default;

void VornSimulatorDebugger::start(const QVariantMap &settings)
{
    d->settings = settings;
    if (auto *factory = PX::getObject<VornDeviceFactory>())
        factory->startSimulator(d->settings);
    if (std::exchange(d->idle, false))
        emit started();
}

void VornSimulatorDebugger::stop()
{
    if (auto *factory = PX::getObject<VornDeviceFactory>())
        factory->stopSimulator();
    if (!std::exchange(d->idle, true))
        emit finished();
}

QString VornSimulatorDebugger::name() const
{
    return tr("Vorn Device Simulator");
}

bool VornSimulatorDebugger::isIdle() const
{
    return d->idle;
}

QVariantMap &VornSimulatorDebugger::settings()
{
    return d->settings;
}
