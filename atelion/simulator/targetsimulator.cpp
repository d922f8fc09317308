#include "targetsimulator.h"

namespace {

/// The Doppler shift of the radars' 24 GHz signal.
constexpr double hertzPerKilometrePerHour = 44.76245;

} // namespace

void TargetSimulator::currentTarget(int *frequency, int *second, double *amplitude)
{
    *frequency = qRound(m_speed * hertzPerKilometrePerHour);
    *second = 0;
    *amplitude = m_signalStrength / 100.0;
}
