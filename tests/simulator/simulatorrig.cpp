/*
 * Starts a workbench with Vornkit and Fleetdesk and listens to two of its objects: bytes from the
 * virtual UART gather in one array, simulator commands in a list, both in order of arrival. Tests
 * read or clear these records directly. The debugger and the device are looked up afresh at each
 * call, so the result can differ once a program has started.
 */
#include "simulatorrig.h"

#include "atelion/simulator/simulator.h"
#include "atelion/simulator/virtualuart.h"
#include "fleetdesk/fleetdesk.h"
#include "interfaces/icommschannel.h"
#include "interfaces/idebugger.h"
#include "interfaces/idevice.h"
#include "tests/support/testmain.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/vornkit.h"

SimulatorRig::SimulatorRig(const QString &dataPath)
    : workbench(dataPath)
{
    workbench.start<Vornkit, Fleetdesk>();
    connect(PX::getObject<VirtualUart>(), &VirtualUart::received, this,
            [this](const QByteArray &bytes) { serial += bytes; });
    connect(PX::getObject<Simulator>(), &Simulator::commandArrived, this,
            [this](const QVariantMap &command) { commands.append(command); });
}

SimulatorRig::~SimulatorRig()
{
    // The workbench outlives the records.
    PX::getObject<VirtualUart>()->disconnect(this);
    PX::getObject<Simulator>()->disconnect(this);
}

QString SimulatorRig::litLamps() const
{
    static const std::pair<const char *, const char *> lamps[] = {
        {"LedWidget", "LED"}, {"OP1Widget", "1"}, {"OP2Widget", "2"}, {"OP3Widget", "3"}, {"OP4Widget", "4"}};
    QStringList lit;
    for (const auto &[name, label] : lamps) {
        // The enabled state of a lamp's widget stands for the lamp being lit.
        if (control<QWidget>(name)->isEnabled())
            lit.append(label);
    }
    return lit.join(' ');
}

QString SimulatorRig::save(const ProgramBuilder &program, const QString &fileName) const
{
    const QString path = workbench.dataPath() + '/' + fileName;
    // An empty path tells the caller that writing failed.
    return writeFile(path, program.build()) ? path : QString();
}

IDebugger *SimulatorRig::debugger() const
{
    return PX::getObject<IDebugger>();
}

IDevice *SimulatorRig::device() const
{
    const QList<IDevice *> devices = PX::getObject<VornDeviceFactory>()->devices();
    // Takes just the last device in the list into account: if that one is not simulated, the
    // result is null even when an earlier one is.
    return !devices.isEmpty() && devices.last()->object()->inherits("VornSimulatorDevice") ? devices.last() : nullptr;
}

void SimulatorRig::run(const QString &path, QVariantMap settings)
{
    // These two entries replace whatever the caller put under the same keys.
    settings[RunSetting::fileName] = path;
    settings[RunSetting::projectType] = "Pawn";
    debugger()->start(settings);
}

QByteArray SimulatorRig::ask(const QByteArray &bytes) const
{
    ICommsChannel *channel = device()->commsChannel();
    channel->write(bytes);
    return channel->readAll();
}
