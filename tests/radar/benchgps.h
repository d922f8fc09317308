#pragma once

#include "benchradar.h"

/// The bench radar's GPSSTATUS.
class BenchGps
{
public:
    explicit BenchGps(BenchRadar &radar);

    /// On the High Street of the sample town.
    QStringList body = {"Connected=true", "Pos=52.24959,-1.421658", "Valid=1"};
};
