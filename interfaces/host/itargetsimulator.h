#pragma once

#include "interfaces/iinterface.h"

/// The vehicle in front of a simulated radar.
class ITargetSimulator : public IInterface
{
public:
    /// Its Doppler frequency in hertz, a second value that programs get as it is, and its signal strength from 0
    /// to 1. May be called on any thread.
    virtual void currentTarget(int *frequency, int *second, double *amplitude) = 0;
};

Q_DECLARE_INTERFACE(ITargetSimulator, "com.revuvedavazudivavod.ITargetSimulator/1.0.0")
