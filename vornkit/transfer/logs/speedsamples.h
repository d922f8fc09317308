#pragma once

#include <QStringRef>

#include <optional>
#include <vector>

/// What the speed samples of one minute of a Dravo log say. The speeds are in miles per hour.
struct SampleAggregate {
    /// An estimate of the vehicles that passed.
    double count = 0;
    double min = 0;
    double max = 0;
    double average = 0;
};

/// The samples that a run letter stands for; 0 for any other character.
int runLength(QChar letter);

/// Expands groups such as "W30X32Z": a run letter, then a speed unless it is the one before. Empty for a bad group.
std::optional<std::vector<double>> expandSamples(const QStringRef &groups);

/// The interval between two samples is in milliseconds, and not 0.
SampleAggregate aggregateSamples(const std::vector<double> &samples, int sampleInterval);
