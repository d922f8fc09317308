/*
 * Turns a Dravo log into voltage and count records in a single pass, choosing how to read a line
 * by its first characters. An HMI line sets the sample interval for the T lines after it, so the
 * order of the lines matters. Lines of other kinds, and D or T lines that do not parse, deliver
 * nothing.
 */
#include "dravotrafficcountadaptor.h"

#include "logimport.h"
#include "speedsamples.h"
#include "vornkit/logging.h"

#include <algorithm>

namespace {

constexpr int hexadecimal = 16;
constexpr int lastMinuteOfDay = 1439;

struct MinuteLine {
    int minute;
    QStringRef rest;
};

/// Splits a line into the minute that follows its letter, and what comes from the first character that ends the minute.
std::optional<MinuteLine> splitAfterMinute(const QString &line, bool (*endsMinute)(QChar))
{
    // For "T1EW30" the end is 3, the minute 1E, which is 30, and the rest "W30". If nothing ends
    // the minute, the rest is empty.
    const int end = int(std::find_if(line.begin() + 1, line.end(), endsMinute) - line.begin());
    bool parsed = false;
    const int minute = line.midRef(1, end - 1).toInt(&parsed, hexadecimal);
    return parsed ? std::optional(MinuteLine{minute, line.midRef(end)}) : std::nullopt;
}

/// What carries over from line to line within one file.
struct DravoLog {
    void readSampleInterval(const QStringRef &text)
    {
        // Zero, which toInt() also returns for text that is no number, keeps the former interval,
        // as estimateCount() divides by it.
        if (const int interval = text.toInt(nullptr, hexadecimal))
            sampleInterval = interval;
    }

    void readEvent()
    {
        const auto event =
            splitAfterMinute(log.line(), [](QChar c) { return (c < '0' || c > '9') && (c < 'A' || c > 'F'); });
        // A first voltage at 23:59 is dropped and leaves the flag set, so more of that minute are
        // dropped until one from another minute gets through.
        if (!event || !event->rest.startsWith('V') || (firstVoltage && event->minute == lastMinuteOfDay))
            return;
        firstVoltage = false;
        log.deliver(LogImport::voltageRecord(log.timeOfMinute(event->minute), event->rest.mid(1).toDouble()));
    }

    void readSamples()
    {
        // Up to the first run letter, A to D are digits of the minute; behind it they separate
        // groups.
        const auto groups = splitAfterMinute(log.line(), [](QChar c) { return runLength(c) > 0; });
        const auto samples = groups ? expandSamples(groups->rest) : std::nullopt;
        // An empty list is not a bad one: "T1E" delivers a record with a count of 0 for minute 30.
        if (!samples)
            return;
        const auto [count, min, max, average] = aggregateSamples(*samples, sampleInterval);
        total += qint64(count);
        log.deliver(log.countRecord(log.timeOfMinute(groups->minute), count, min, max, average));
    }

    LogImport &log;
    /// In milliseconds.
    int sampleInterval = 1000;
    bool firstVoltage = true;
    qint64 total = 0;
};

} // namespace

void DravoTrafficCountAdaptor::readLog(LogImport &log) const
{
    const QLatin1String intervalTag("HMI");

    qCDebug(vornkitLog) << "importing data:" << log.fileName() << log.day();
    DravoLog reader{log};
    while (log.nextLine()) {
        const QString &line = log.line();
        if (line.startsWith(intervalTag))
            reader.readSampleInterval(line.midRef(intervalTag.size()));
        else if (line.startsWith('D'))
            reader.readEvent();
        else if (line.startsWith('T'))
            reader.readSamples();
    }
    qCDebug(vornkitLog) << log.units() << reader.total;
}
