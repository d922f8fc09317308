#include "vornsimulatorworker.h"

#include "interfaces/host/itargetsimulator.h"
#include "platform/plexium/applicationservices.h"
#include "vornkit/apps/machine/virtualmachine.h"

#include <atomic>

struct VornSimulatorWorker::Private {
    QString programPath;
    std::unique_ptr<VirtualMachine> virtualMachine;
    std::stop_source stop;
    std::atomic_bool pollWaiting = false;
    /// The machine for other threads, once it exists.
    std::atomic<VirtualMachine *> watchedMachine = nullptr;
};

VornSimulatorWorker::VornSimulatorWorker(const QString &programPath)
    : d(std::make_unique<Private>())
{
    d->programPath = programPath;
}

VornSimulatorWorker::~VornSimulatorWorker() = default;

VirtualMachine *VornSimulatorWorker::virtualMachine() const
{
    return d->virtualMachine.get();
}

void VornSimulatorWorker::breakOff()
{
    d->stop.request_stop();
}

void VornSimulatorWorker::checkRunningCall()
{
    if (VirtualMachine *machine = d->watchedMachine)
        machine->checkRunningCall();
}

void VornSimulatorWorker::startPawnVirtualMachine()
{
    QMetaObject::invokeMethod(this, [this] {
        d->virtualMachine = std::make_unique<VirtualMachine>(d->stop.get_token());
        d->watchedMachine = d->virtualMachine.get();
        d->virtualMachine->start(d->programPath);
        emit pawnVirtualMachineStarted();
    });
}

void VornSimulatorWorker::dopplerDetection(int frequency, int second, double amplitude)
{
    QMetaObject::invokeMethod(this, [=, this] {
        if (d->virtualMachine)
            d->virtualMachine->dopplerDetection(frequency, second, amplitude);
    });
}

void VornSimulatorWorker::rotarySwitchValueChanged(int position)
{
    QMetaObject::invokeMethod(this, [=, this] {
        if (d->virtualMachine)
            d->virtualMachine->rotarySwitchChanged(position);
    });
}

void VornSimulatorWorker::onDopplerTimeout()
{
    if (d->pollWaiting.exchange(true))
        return;
    QMetaObject::invokeMethod(this, [this] {
        d->pollWaiting = false;
        auto *target = PX::getObject<ITargetSimulator>();
        if (!target)
            return;
        int frequency = 0;
        int second = 0;
        double amplitude = 0;
        target->currentTarget(&frequency, &second, &amplitude);
        dopplerDetection(frequency, second, amplitude);
    });
}
