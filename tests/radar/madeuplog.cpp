/*
 * Makes up one day of traffic by drawing, for each stretch of minutes, a number of vehicles and
 * then a speed for each of them. Busier hours have more vehicles and lower speeds.
 */
#include "madeuplog.h"

#include <QString>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

namespace {

constexpr int minutesPerHour = 60;

using VehiclesPerHour = std::array<int, 24>;
// One entry for each hour, starting at midnight.
constexpr VehiclesPerHour workingDay{8,   4,   3,   4,   10,  35,  120, 290, 340, 190, 140, 150,
                                     165, 155, 170, 230, 310, 330, 220, 130, 85,  60,  38,  18};
constexpr VehiclesPerHour weekend{22,  14,  8,   5,   6,   12,  25,  50,  90, 150, 190, 205,
                                  200, 185, 180, 175, 170, 160, 135, 100, 75, 58,  45,  32};

// In miles per hour. Drivers are faster when the street is empty.
constexpr double speedWhenEmpty = 34;
// At 340 vehicles per hour the mean speed is 34 - 0.02 * 340 = 27.2.
constexpr double slowingPerVehicle = 0.02;
constexpr double speedSpread = 4.5;
constexpr double slowestSpeed = 8;

} // namespace

QByteArray madeUpLog(QDate day, int minutesPerLine)
{
    // Seeding with the day is what makes a log repeatable.
    std::mt19937 generator(day.toJulianDay());
    const VehiclesPerHour &traffic = day.dayOfWeek() < Qt::Saturday ? workingDay : weekend;

    QByteArray log;
    for (int minute = 0; minute < int(traffic.size()) * minutesPerHour; minute += minutesPerLine) {
        const double perHour = traffic[minute / minutesPerHour];
        // The mean is the stretch's share of its first hour's traffic: 340 per hour and 15 minutes
        // give 85.
        std::vector<double> speeds(std::poisson_distribution(perHour * minutesPerLine / minutesPerHour)(generator));
        // An empty stretch has no minimum and no average, so it gets no line.
        if (speeds.empty())
            continue;
        std::normal_distribution speed(speedWhenEmpty - slowingPerVehicle * perHour, speedSpread);
        std::ranges::generate(speeds, [&] { return std::max(speed(generator), slowestSpeed); });
        const auto [minimum, maximum] = std::ranges::minmax(speeds);
        const double average = std::reduce(speeds.begin(), speeds.end()) / speeds.size();
        // The first number is the minute of the day at which the stretch begins.
        log +=
            QString::asprintf("%d %zu %.1f %.1f %.1f\r\n", minute, speeds.size(), minimum, maximum, average).toLatin1();
    }
    return log;
}
