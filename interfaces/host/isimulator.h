#pragma once

#include "interfaces/iinterface.h"

#include <QVariantMap>

/// The keys of the commands that go through ISimulator.
namespace SimulatorKey {
inline constexpr char commandName[] = "commandName";
inline constexpr char deviceId[] = "deviceId";
inline constexpr char displayValue[] = "displayValue";
inline constexpr char outputs[] = "outputs";
inline constexpr char flags[] = "flags";
/// A double from 0 to 1, or an int from 0 to 255.
inline constexpr char brightness[] = "brightness";
inline constexpr char state[] = "state";
/// The words of a programFault command.
inline constexpr char message[] = "message";
} // namespace SimulatorKey

/// The values of SimulatorKey::commandName.
namespace SimulatorCommand {
inline constexpr char setLed[] = "setLed";
inline constexpr char setDigits[] = "setDigits";
inline constexpr char setOutputs[] = "setOutputs";
inline constexpr char clearDigits[] = "clearDigits";
inline constexpr char clearOutputs[] = "clearOutputs";
inline constexpr char clearDigitsAndOutputs[] = "clearDigitsAndOutputs";
inline constexpr char simulationStopped[] = "simulationStopped";
/// A run-time fault of the simulated program, or a call of it that does not return.
inline constexpr char programFault[] = "programFault";
} // namespace SimulatorCommand

/// Carries what a simulated device does with its display, outputs and LED to the windows that show them.
class ISimulator : public IInterface
{
public:
    /// May be called on any thread. The listeners get the commands in order, on the GUI thread.
    virtual void postCommand(const QVariantMap &command) = 0;
    /// The member is the SLOT() text of a slot that takes a QVariantMap.
    virtual void addListener(QObject *receiver, const char *member) = 0;
    /// Sends "simulationStopped" behind the commands posted so far.
    virtual void stopSimulation() = 0;
};

Q_DECLARE_INTERFACE(ISimulator, "com.revuvedavazudivavod.ISimulator/1.0.0")
