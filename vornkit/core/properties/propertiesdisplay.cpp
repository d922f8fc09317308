/*
 * Sorts a radar's reply by its command word and writes what it tells into the Properties form.
 * showReply() looks the word up in a table of reader functions, and the chosen reader has the body
 * parsed by the PropertiesReplies helpers. Nothing is kept between calls, and what a reply leaves
 * out mostly stays as the form has it.
 */
#include "propertiesdisplay.h"

#include "interfaces/reply.h"
#include "propertiesreplies.h"
#include "propertieswidget.h"

using namespace PropertiesReplies;

namespace {

// A key that the radar left out leaves its field alone; the uptime alone is set on each call. With
// AppVersion 2.1 and BuildRevision 340 the firmware reads "2.1 (340)", without a revision just
// "2.1".
void showInfo(const Reply &reply, PropertiesWidget &form)
{
    const Values info = keyValues(reply.body);
    if (info.contains("AppVersion")) {
        const QString revision = info.contains("BuildRevision") ? " (" + info["BuildRevision"] + ')' : QString();
        form.setFirmwareVersion(info["AppVersion"] + revision);
    }
    if (info.contains("BootVersion"))
        form.setBootloaderVersion(info["BootVersion"]);
    if (info.contains("DeviceId"))
        form.setDeviceId(info["DeviceId"]);
    if (info.contains("Platform"))
        form.setHardwarePlatform(info["Platform"]);
    form.setUptime(uptimeText(info, QDateTime::currentDateTime()));
}

void showClock(const Reply &reply, PropertiesWidget &form)
{
    if (const auto clock = clockReading(reply.words, reply.body))
        form.setTimeReading(clock->utc, clock->utc.toLocalTime(), clock->local, clock->localZone, clock->zoneSetting);
}

void showVirtualMachine(const Reply &reply, PropertiesWidget &form)
{
    const Values state = keyValues(reply.body);
    form.setVirtualMachineStatus(virtualMachineStatusText(state));
    if (state.contains("app"))
        form.setSelectedApplication(state["app"]);
}

void showApplications(const Reply &reply, PropertiesWidget &form)
{
    form.setApplications(reply.body);
}

// The name and the PIN both come as INIGETS, so the command word cannot tell them apart: the
// address found in the body does. A failed reply shows Bluetooth as disabled.
void showBluetoothSetting(const Reply &reply, PropertiesWidget &form)
{
    if (!reply.succeeded())
        form.setBluetoothEnabled(false);
    else if (const auto name = iniValue(reply.body, deviceNameAddress))
        form.setBluetoothName(*name);
    else if (const auto pin = iniValue(reply.body, pinAddress))
        form.setBluetoothPin(*pin);
}

} // namespace

void showReply(const Reply &reply, PropertiesWidget &form)
{
    static const QHash<QString, void (*)(const Reply &, PropertiesWidget &)> readers{
        {"INFO", showInfo},
        {"TIME", showClock},
        {"VMSTATE", showVirtualMachine},
        {"APPLIST", showApplications},
        {"INIGETS", showBluetoothSetting},
    };
    // value() gives a null pointer for a word that is not in the table, so such replies, SCANBUS
    // for one, change nothing here.
    if (const auto reader = readers.value(reply.command))
        reader(reply, form);
}
