/*
 * Answers the native calls of a simulated radar's program. The table at the end pairs each name
 * with a wrapper, which checks the argument count, bundles the AMX and the arguments into a Call
 * and runs one of the small functions. Display, output and LED functions post commands to the
 * simulator service. Timers, parameters and Doppler settings go to the VirtualMachine, which is
 * found through the AMX's user data, while clock and input values come from the virtual controls,
 * with a fallback when there are none.
 */
#include "devicenatives.h"

#include "interfaces/host/isimulator.h"
#include "interfaces/host/ivirtualuart.h"
#include "platform/amx/amx.h"
#include "platform/plexium/applicationservices.h"
#include "virtualmachine.h"
#include "vornkit/apps/simulator/virtualdevicewidget.h"
#include "vornkit/logging.h"

#include <QDateTime>

#include <cmath>

namespace {

constexpr int longestText = 127;
/// In the flags of setDigits and setOutputs: the level is a brightness, and not the number of a profile.
constexpr cell levelIsBrightness = 1;
constexpr double fullBrightness = 255;

VirtualMachine *machineOf(const AMX &amx)
{
    // VirtualMachine::start() stores itself under this tag before it runs the program.
    // machineNative tests the result for null before a function relies on it.
    return static_cast<VirtualMachine *>(amx_GetUserData(amx, VirtualMachine::userDataTag));
}

/// What a native has to work with.
struct Call {
    AMX &amx;
    AmxArguments args;

    /// Only for the natives that are listed with machineNative.
    VirtualMachine &machine() const { return *machineOf(amx); }
    // Going through c_str() ends the text at its first zero byte.
    QByteArray text(int index) const { return amx_GetString(amx, args[index], longestText).c_str(); }
};

// Display, outputs and LED

void post(const char *commandName, QVariantMap command)
{
    command[SimulatorKey::commandName] = commandName;
    // Without a simulator service the command is dropped and the program carries on.
    if (auto *simulator = PX::getObject<ISimulator>())
        simulator->postCommand(command);
}

void postWithBrightness(const Call &call, const char *commandName, const char *valueKey, const QVariant &direct)
{
    const cell flags = call.args[2];
    // Argument 3 is read in one of two ways: with the flag set, the caller's direct value is sent,
    // otherwise the machine looks up that profile for the present light level. The lookup needs a
    // machine, so the callers have to be listed with machineNative.
    const QVariant brightness = flags & levelIsBrightness ? direct : call.machine().displayBrightness(call.args[3]);
    post(commandName, {{SimulatorKey::deviceId, call.args[0]},
                       {valueKey, call.args[1]},
                       {SimulatorKey::flags, flags},
                       {SimulatorKey::brightness, brightness}});
}

void setLed(const Call &call)
{
    post(SimulatorCommand::setLed, {{SimulatorKey::state, call.args[0]}});
}

void setDigits(const Call &call)
{
    postWithBrightness(call, SimulatorCommand::setDigits, SimulatorKey::displayValue, call.args[3]);
}

void setOutputs(const Call &call)
{
    // Maps 0 to 255 onto 0 to 1, so a level of 51 is sent as 0.2. The quotient goes unused when
    // the level is a profile number.
    postWithBrightness(call, SimulatorCommand::setOutputs, SimulatorKey::outputs, call.args[3] / fullBrightness);
}

void clearDigitsAndOutputs(const Call &call)
{
    post(SimulatorCommand::clearDigitsAndOutputs, {{SimulatorKey::deviceId, call.args[0]}});
}

void clearDigits(const Call &call)
{
    post(SimulatorCommand::clearDigits, {{SimulatorKey::deviceId, call.args[0]}});
}

void clearOutputs(const Call &call)
{
    // The table can demand one exact count or none, so a choice of two counts is checked here.
    if (call.args.count() != 1 && call.args.count() != 2)
        return;
    QVariantMap command{{SimulatorKey::deviceId, call.args[0]}};
    // With one argument the command has no outputs key at all, which differs from sending a 0.
    if (call.args.count() == 2)
        command[SimulatorKey::outputs] = call.args[1];
    post(SimulatorCommand::clearOutputs, command);
}

void setDisplayProfile(const Call &call)
{
    call.machine().setDisplayProfile(quint8(call.args[0]), parseDisplayProfile(call.text(1)));
}

// UART and radio

void uartTransmit(const Call &call)
{
    const cell length = call.args[1];
    // Address and length come from the program, so they are checked before any cell is loaded. The
    // product is taken in 64 bits: 1073741824 cells of 4 bytes would overflow 32.
    if (!call.amx.memory.contains(call.args[0], qint64(length) * cellSize)) {
        qCWarning(vornkitLog) << "uartTransmit:" << length << "cells reach outside the program's memory";
        return;
    }
    if (auto *uart = PX::getObject<IVirtualUart>()) {
        const auto bytes = QByteArray::fromStdString(amx_Narrow(call.amx.memory.loadCells(call.args[0], length)));
        qCDebug(vornkitLog) << "writing to virtual uart" << QString::fromLatin1(bytes.constData(), bytes.size())
                            << length;
        uart->write(bytes);
    }
}

// Sends nothing; the call only leaves a line in the debug log.
void zigbeeTransmit(const Call &call)
{
    constexpr int addressCells = 3;
    constexpr int addressDigits = 20;
    QString address;
    // Leading zeros keep each cell at its full width, so that the digits of the next one stay in
    // place. Cells of 4 bytes give 3 times 8, or 24 digits, of which the log shows the first 20.
    for (const quint32 piece : call.amx.memory.loadCells(call.args[0], addressCells))
        address += QString("%1").arg(piece, 2 * cellSize, 16, QChar('0'));
    qCDebug(vornkitLog) << "zigbeeTransmit:" << address.left(addressDigits) << call.args[1] << call.args[3];
}

// Timers and clocks

void restartTimer(const Call &call)
{
    call.machine().restartTimer(call.args[0], call.args[1]);
}

void stopTimer(const Call &call)
{
    call.machine().stopTimer(call.args[0]);
}

cell timerRunning(const Call &call)
{
    return call.machine().isTimerRunning(call.args[0]);
}

cell ticksElapsed(const Call &call)
{
    // Argument 0 is an earlier result of getTicks and argument 1 a duration in milliseconds: from
    // 1000 with 500, this is true from tick 1500 on.
    return call.machine().ticks() - call.args[0] >= call.args[1];
}

cell getTicks(const Call &call)
{
    return cell(call.machine().ticks());
}

QDateTime deviceTime()
{
    // The controls have a clock of their own, which takes precedence over the computer's.
    const VirtualDeviceWidget *controls = findVirtualControls();
    return controls ? controls->realTimeClock() : QDateTime::currentDateTime();
}

/// 1 when the call does not have one reference for each field.
cell storeTime(const Call &call, const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    // The order is the order of the program's reference arguments. The day of the week runs from 1
    // for Monday to 7 for Sunday.
    const cell fields[] = {date.day(),    date.month(),  date.year(),     time.hour(),
                           time.minute(), time.second(), date.dayOfWeek()};
    // Checked here and not in the table, because a wrong count has to give 1, where the wrapper
    // would give 0, the value for success. Nothing is stored in that case.
    if (call.args.count() != std::ssize(fields))
        return 1;
    for (int index = 0; index < call.args.count(); ++index)
        call.amx.memory.store(call.args[index], fields[index]);
    return 0;
}

cell getTime(const Call &call)
{
    return storeTime(call, deviceTime());
}

cell getLocalTime(const Call &call)
{
    const QDateTime now = deviceTime();
    qCDebug(vornkitLog) << "dateTime:" << now << now.date().dayOfWeek();
    return storeTime(call, now);
}

// Numbers

cell roundTo(const Call &call)
{
    const double factor = std::pow(10.0, call.args[1]);
    // The product is narrowed to float before it is rounded, which hides the error of the decimal
    // fraction. 1.005 is held as 1.00499999 and gives 100.4999995 with two digits; as a float that
    // is 100.5, so the result is 1.01 and not 1.00.
    return amx_FromFloat(float(std::round(float(call.args.real(0) * factor)) / factor));
}

cell toFixed(const Call &call)
{
    if (call.args.count() != 2)
        return call.args.count() > 2 ? call.args[1] : 0;
    // Scales by a power of two, with the number of fraction bits first: 8 and 1.5 give 256 * 1.5 =
    // 384.
    return amx_Truncate(std::ldexp(1.0f, call.args[0]) * call.args.real(1));
}

// Measurement

void setMeasurementUnits(const Call &call)
{
    // This writes straight into the machine's settings, so the next detection already uses the new
    // unit. No lock is taken, as detections read them without one too.
    call.machine().dopplerSettings().units = call.args[0];
}

void setDopplerSignalThreshold(const Call &call)
{
    call.machine().dopplerSettings().signalThreshold = call.args.real(0);
}

void setDopplerNoTargetEnabled(const Call &call)
{
    call.machine().dopplerSettings().noTargetEnabled = call.args[0] != 0;
}

void setDopplerEnabled(const Call &call)
{
    call.machine().dopplerSettings().dopplerEnabled = call.args[0] != 0;
}

// Parameters

void setApplicationId(const Call &call)
{
    call.machine().setApplicationId(call.text(0));
}

cell registerIntParameter(const Call &call)
{
    // The arguments are name, minimum, maximum and default. The result is the value in effect,
    // which may come from an earlier run.
    return call.machine().addIntParameter(call.text(0), call.args[1], call.args[2], call.args[3]);
}

cell intParameter(const Call &call)
{
    // Reads the settings file and not the table of registered parameters, so a name need not be
    // registered in this run. An unknown name gives an invalid variant, which converts to 0.
    return call.machine().storedParameter(call.text(0)).toInt();
}

cell registerFloatParameter(const Call &call)
{
    const AmxArguments &args = call.args;
    return amx_FromFloat(call.machine().addFloatParameter(call.text(0), args.real(1), args.real(2), args.real(3)));
}

cell floatParameter(const Call &call)
{
    return amx_FromFloat(call.machine().storedParameter(call.text(0)).toFloat());
}

// Inputs

cell getRotarySwitch(const Call &)
{
    const VirtualDeviceWidget *controls = findVirtualControls();
    // Without controls the switch reads as position 0.
    return controls ? controls->rotarySwitch() : 0;
}

cell getLightLevel(const Call &)
{
    const VirtualDeviceWidget *controls = findVirtualControls();
    // A float travels to the program as a cell, so even the fallback 0 goes through amx_FromFloat.
    return amx_FromFloat(controls ? float(controls->lightLevel()) : 0);
}

// The table

constexpr int anyCount = -1;

/// The result is 0 when the function has none, and when it is not called because the argument count is wrong.
template <auto function, int argumentCount = anyCount>
cell native(AMX &amx, AmxArguments args)
{
    // This comes before the function runs, so functions listed with a count can index their
    // arguments without a check of their own.
    if (argumentCount != anyCount && args.count() != argumentCount)
        return 0;
    const Call call{amx, args};
    // Decided at compile time, because a void call cannot be returned as a cell.
    if constexpr (std::is_void_v<decltype(function(call))>) {
        function(call);
        return 0;
    } else {
        return function(call);
    }
}

template <auto function, int argumentCount = anyCount>
cell machineNative(AMX &amx, AmxArguments args)
{
    // The machine is tested first, as Call::machine() dereferences the pointer unchecked.
    return machineOf(amx) ? native<function, argumentCount>(amx, args) : 0;
}

/// For what a radar has and the simulator does not model.
cell ignored(AMX &, AmxArguments)
{
    return 0;
}

// A function that uses Call::machine() must be listed with machineNative. One listed without a
// count has to check its arguments itself or use none.
constexpr AmxNative natives[] = {
    {"uartInitialise", ignored},
    {"uartTransmit", native<uartTransmit, 2>},
    {"uartPower", ignored},
    {"uartEnableCommands", ignored},
    {"setLed", machineNative<setLed, 1>},
    {"readInputs", ignored},
    {"setDigitsAndOutputs", ignored},
    {"setDigits", machineNative<setDigits, 4>},
    {"setOutputs", machineNative<setOutputs, 4>},
    {"clearDigitsAndOutputs", native<clearDigitsAndOutputs, 1>},
    {"clearDigits", native<clearDigits, 1>},
    {"clearOutputs", native<clearOutputs>},
    {"restartTimer", machineNative<restartTimer, 2>},
    {"stopTimer", machineNative<stopTimer, 1>},
    {"timerRunning", machineNative<timerRunning, 1>},
    {"ticksElapsed", machineNative<ticksElapsed, 2>},
    {"getTicks", machineNative<getTicks>},
    {"getTime", native<getTime>},
    {"setDisplayProfile", machineNative<setDisplayProfile, 2>},
    {"getLocalTime", native<getLocalTime>},
    {"roundTo", native<roundTo, 2>},
    {"toFixed", native<toFixed>},
    {"setMeasurementUnits", machineNative<setMeasurementUnits, 1>},
    {"setMeasurementMode", ignored},
    {"setMeasurementRate", ignored},
    {"setSampleDelay", ignored},
    {"setPhaseAngleAdjustment", ignored},
    {"setDetectionMode", ignored},
    {"setLoggerDistance", ignored},
    {"setDopplerTargetMode", ignored},
    {"setDopplerSignalThreshold", machineNative<setDopplerSignalThreshold, 1>},
    {"setPhaseAngleCompensation", ignored},
    {"setDopplerNoTargetEnabled", machineNative<setDopplerNoTargetEnabled, 1>},
    {"setDopplerEnabled", machineNative<setDopplerEnabled, 1>},
    {"setDopplerTrackingMode", ignored},
    {"setApplicationId", machineNative<setApplicationId, 1>},
    {"registerIntParameter", machineNative<registerIntParameter, 4>},
    {"intParameter", machineNative<intParameter, 1>},
    {"registerFloatParameter", machineNative<registerFloatParameter, 4>},
    {"floatParameter", machineNative<floatParameter, 1>},
    {"getRotarySwitch", native<getRotarySwitch>},
    {"zigbeeTransmit", native<zigbeeTransmit, 4>},
    {"modbusSlaveInit", ignored},
    {"modbusGetRegisterValue", ignored},
    {"modbusSetRegisterValue", ignored},
    {"bluetoothSetDiscoverable", ignored},
    {"getLightLevel", native<getLightLevel>},
    {"sendSMS", ignored},
    {"cpower2030_displayDigits", ignored},
    {"cpower2030_displayImage", ignored},
    {"cpower2030_setBrightness", ignored},
};

} // namespace

std::span<const AmxNative> deviceNatives()
{
    return natives;
}
