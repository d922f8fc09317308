#include "vornsimulatordevice.h"

#include "interfaces/host/isimulator.h"
#include "interfaces/idebugger.h"
#include "virtualdevicewidget.h"
#include "vornkit/core/calibration/displaycalibration.h"
#include "vornkit/core/devices/channelrequest.h"
#include "vornkit/core/settings/deviceconfiguration.h"
#include "vornkit/logging.h"
#include "vornsimulatorcommschannel.h"
#include "vornsimulatorworker.h"

#include <QThread>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

constexpr auto dopplerPollInterval = 50ms;
/// Often enough that a call which has not returned within a second is told soon after.
constexpr auto callWatchInterval = 200ms;

} // namespace

struct VornSimulatorDevice::Private {
    VornSimulatorCommsChannel *commsChannel = nullptr;

    // Null while the device is stopped.
    std::unique_ptr<QThread> thread;
    std::unique_ptr<QTimer> dopplerTimer;
    std::unique_ptr<QTimer> callWatch;
    /// Deletes itself as its thread finishes.
    VornSimulatorWorker *worker = nullptr;
};

VornSimulatorDevice::VornSimulatorDevice(IDeviceFactory *factory)
    : DeviceFrame(factory)
    , d(std::make_unique<Private>())
{
    d->commsChannel = new VornSimulatorCommsChannel(VornSimulatorDevice::name(), this);
    addProtocols({new DeviceConfiguration(this), new DisplayCalibration(this)});
}

VornSimulatorDevice::~VornSimulatorDevice()
{
    stop();
}

QString VornSimulatorDevice::name() const
{
    return tr("Vorn Simulated Device");
}

bool VornSimulatorDevice::requestCommsChannel(QObject *receiver, const char *member)
{
    d->commsChannel->open();
    if (!receiver || !member)
        return true;
    const ChannelRequest request(receiver, member);
    request.deliver(d->commsChannel);
    return request.isWellFormed();
}

void VornSimulatorDevice::close()
{
    d->commsChannel->close();
}

ICommsChannel *VornSimulatorDevice::commsChannel() const
{
    return d->commsChannel;
}

void VornSimulatorDevice::start(const QVariantMap &settings)
{
    stop();
    d->commsChannel->setSettings(settings);

    d->thread = std::make_unique<QThread>();
    d->thread->setObjectName("Simulator");
    d->worker = new VornSimulatorWorker(settings[RunSetting::fileName].toString());
    d->worker->moveToThread(d->thread.get());
    connect(d->thread.get(), &QThread::finished, d->worker, &QObject::deleteLater);
    // The thread object is the receiver, so that news which is still on its way at stop() is dropped with it.
    connect(d->worker, &VornSimulatorWorker::pawnVirtualMachineStarted, d->thread.get(),
            [this] { onPawnVirtualMachineStarted(); });
    d->thread->start();

    if (settings[RunSetting::projectType] == "Pawn")
        d->worker->startPawnVirtualMachine();
    else
        qCDebug(vornkitLog) << "No project type specified; not starting VMs";

    if (const VirtualDeviceWidget *controls = findVirtualControls()) {
        connect(controls, &VirtualDeviceWidget::rotarySwitchValueChanged, d->worker,
                &VornSimulatorWorker::rotarySwitchValueChanged);
    }

    d->dopplerTimer = std::make_unique<QTimer>();
    // Direct, because only the worker knows whether the previous poll still waits.
    connect(d->dopplerTimer.get(), &QTimer::timeout, d->worker, &VornSimulatorWorker::onDopplerTimeout,
            Qt::DirectConnection);
    d->dopplerTimer->start(dopplerPollInterval);

    d->callWatch = std::make_unique<QTimer>();
    connect(d->callWatch.get(), &QTimer::timeout, d->worker, &VornSimulatorWorker::checkRunningCall,
            Qt::DirectConnection);
    d->callWatch->start(callWatchInterval);
}

void VornSimulatorDevice::stop()
{
    if (!d->thread)
        return;
    d->commsChannel->setVirtualMachine(nullptr);
    d->dopplerTimer.reset();
    d->callWatch.reset();

    std::exchange(d->worker, nullptr)->breakOff();
    d->thread->quit();
    d->thread->wait();
    d->thread.reset();

    if (auto *simulator = PX::getObject<ISimulator>())
        simulator->stopSimulation();
}

void VornSimulatorDevice::onPawnVirtualMachineStarted()
{
    if (d->worker)
        d->commsChannel->setVirtualMachine(d->worker->virtualMachine());
}
