/*
 * Recovers speeds from run-length coded groups and estimates how many vehicles left them.
 * expandSamples() yields one speed per sample, and aggregateSamples() reduces these to their
 * extremes, their mean and, through estimateCount(), a count. Nothing is kept between calls. The
 * rounding functions differ at exact halves, so exchanging one for another changes the estimates.
 */
#include "speedsamples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

/// The format reserves these letters to cut groups apart.
bool isSeparator(QChar letter)
{
    return letter >= 'A' && letter <= 'D';
}

// 2.5 becomes 2, and -2.5 becomes -3.
double roundHalfDown(double x)
{
    return std::ceil(x - 0.5);
}

double roundHalfUp(double x)
{
    return std::floor(x + 0.5);
}

double roundHalfEven(double x, double tolerance)
{
    // Negative numbers are mirrored, because the test for a half below looks only above the
    // truncated value.
    if (x < 0)
        return -roundHalfEven(-x, tolerance);
    const double whole = std::trunc(x);
    // Near a half the even neighbour wins: 2.5 gives 2 + 0, and 3.5 gives 3 + 1.
    if (std::abs(x - (whole + 0.5)) < tolerance)
        return whole + std::fmod(whole, 2);
    return roundHalfUp(x);
}

/// The slower the traffic, the more samples each vehicle leaves. Any samples at all count as one vehicle.
double estimateCount(double sampleCount, double meanSpeed, int sampleInterval)
{
    constexpr double passageConstant = 80.0;
    constexpr double passageFactor = 2.02;
    constexpr double kilometresPerMile = 1.609344;
    constexpr double millisecondsPerSecond = 1000;
    constexpr double tolerance = 0.0000001;

    // Twelve samples with a mean of 30 at 1000 ms: 48.28 rounds to 48 km/h, 161.6 / 48 = 3.37
    // rounds to 3 samples per vehicle, and the count is 4.
    const double kilometresPerHour = roundHalfDown(roundHalfDown(meanSpeed) * kilometresPerMile);
    if (kilometresPerHour == 0)
        return 1;
    const double samplesPerVehicle =
        roundHalfUp(passageConstant * passageFactor / (sampleInterval / millisecondsPerSecond) / kilometresPerHour);
    // High speeds or long intervals round to 0 samples per vehicle, which must not reach the
    // division.
    if (samplesPerVehicle == 0)
        return 1;
    const double count = roundHalfEven(sampleCount / samplesPerVehicle, tolerance);
    return count == 0 ? 1 : count;
}

} // namespace

int runLength(QChar letter)
{
    // Z, Y, X and W stand for 1, 2, 4 and 8.
    return letter >= 'W' && letter <= 'Z' ? 1 << ('Z' - letter.unicode()) : 0;
}

// "W30X32Z" becomes eight samples of 30, four of 32 and one more of 32.
std::optional<std::vector<double>> expandSamples(const QStringRef &groups)
{
    const auto endsGroup = [](QChar c) { return runLength(c) > 0 || isSeparator(c); };

    std::vector<double> samples;
    for (int position = 0; position < groups.size();) {
        const QChar letter = groups.at(position++);
        // A separator does not clear the previous speed, so "W30AZ" still repeats 30 for the Z.
        if (isSeparator(letter))
            continue;
        const int end = int(std::find_if(groups.begin() + position, groups.end(), endsGroup) - groups.begin());
        const QStringRef digits = groups.mid(position, end - position);
        position = end;

        bool hasSpeed = false;
        double speed = digits.toInt(&hasSpeed);
        if (digits.isEmpty() && !samples.empty()) {
            speed = samples.back();
            hasSpeed = true;
        }
        // One bad group rejects the whole text, also when the very first group has no speed to
        // repeat.
        if (!hasSpeed || runLength(letter) == 0)
            return {};
        samples.insert(samples.end(), runLength(letter), speed);
    }
    return samples;
}

SampleAggregate aggregateSamples(const std::vector<double> &samples, int sampleInterval)
{
    constexpr double highestMinimum = 10000;
    // An empty list has no extremes, and its mean would divide by zero; the result is all zeros.
    if (samples.empty())
        return {};

    const auto [min, max] = std::ranges::minmax(samples);
    const auto sampleCount = double(samples.size());
    const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / sampleCount;
    // The minimum is capped at 10000, and the maximum is raised to 0 if it lies below.
    return {estimateCount(sampleCount, mean, sampleInterval), qMin(min, highestMinimum), qMax(max, 0.0), mean};
}
