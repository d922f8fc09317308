#pragma once

#include "benchradar.h"

/// The bench radar's GPSSTATUS.
class BenchGps
{
public:
    explicit BenchGps(BenchRadar &radar);

    QStringList body = {"Connected=true", "Pos=51.5,-0.12", "Valid=1"};
};
