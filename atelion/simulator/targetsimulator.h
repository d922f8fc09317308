#pragma once

#include "interfaces/host/itargetsimulator.h"

#include <atomic>

/// One vehicle, whose speed and echo the user chooses. Safe on any thread.
class TargetSimulator : public QObject, public ITargetSimulator
{
    Q_OBJECT
    Q_INTERFACES(ITargetSimulator)

public:
    QObject *object() override { return this; }
    void currentTarget(int *frequency, int *second, double *amplitude) override;

    /// A radar does not see what stands still, so 0 is an empty road.
    void setSpeed(int kilometresPerHour) { m_speed = kilometresPerHour; }
    void setSignalStrength(int percent) { m_signalStrength = percent; }

private:
    std::atomic_int m_speed = 0;
    std::atomic_int m_signalStrength = 0;
};
