/*
 * Answers GETLIGHTLEVEL from the current status and readings, and acknowledges SETDISPLAYPROFILE
 * without storing its arguments.
 */
#include "benchlightsensor.h"

BenchLightSensor::BenchLightSensor(BenchRadar &radar)
{
    radar.on("GETLIGHTLEVEL", [this, &radar](const auto &) { radar.reply(status, readings); });
    radar.on("SETDISPLAYPROFILE", [&radar](const auto &) { radar.reply("200 SETDISPLAYPROFILE OK"); });
}
