/*
 * Collects what follows REMOTEPROVISION up to the end-of-transmission byte, and replies with
 * status once that is stored.
 */
#include "benchprovisioning.h"

BenchProvisioning::BenchProvisioning(BenchRadar &radar)
{
    constexpr char endOfTransmission = 0x04;
    radar.on("REMOTEPROVISION", [this, &radar](const auto &) {
        radar.readUntil(endOfTransmission, [this, &radar](const QByteArray &data) {
            received.append(data);
            radar.reply(status);
        });
    });
}
