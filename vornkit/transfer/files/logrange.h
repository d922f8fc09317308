#pragma once

#include <QDate>

/// The days whose logs are asked for. Each end is the midnight that begins its day, in seconds since 1970 UTC.
struct LogRange {
    quint32 from = 0;
    quint32 to = 0xFFFFFFFF;

    bool isEverything() const { return *this == LogRange(); }
    bool operator==(const LogRange &) const = default;
};

enum class LogPeriod { Everything, Today, Yesterday, Previous7Days, PreviousWeek, PreviousMonth };

/// With midnights in UTC. Weeks begin on Monday.
LogRange logRange(LogPeriod period, QDate today);
/// Days that 32 bits cannot express are moved to the nearest time that they can.
LogRange logRange(QDate from, QDate to, Qt::TimeSpec midnight);
