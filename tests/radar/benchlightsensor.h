#pragma once

#include "benchradar.h"

/// The bench radar's GETLIGHTLEVEL and SETDISPLAYPROFILE.
class BenchLightSensor
{
public:
    explicit BenchLightSensor(BenchRadar &radar);

    QString status = "200 GETLIGHTLEVEL OK lux 0.5";
    QStringList readings = {"120", "130"};
};
