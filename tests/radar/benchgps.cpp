/*
 * Answers GPSSTATUS with whatever body holds when the command arrives.
 */
#include "benchgps.h"

BenchGps::BenchGps(BenchRadar &radar)
{
    radar.on("GPSSTATUS", [this, &radar](const auto &) { radar.reply("200 GPSSTATUS OK", body); });
}
