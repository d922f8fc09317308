#pragma once

#include "benchradar.h"

/// The bench radar's REMOTEPROVISION.
class BenchProvisioning
{
public:
    explicit BenchProvisioning(BenchRadar &radar);

    /// The answer, which comes after the data. The radar's own faults would read the data as commands.
    QString status = "200 REMOTEPROVISION OK";
    /// The data of each command, oldest first.
    QByteArrayList received;
};
