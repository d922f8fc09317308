#pragma once

#include "interfaces/itrafficcountadaptor.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>

/// One pass over a log: its lines, its day, and where and in which unit its records go. Imports can nest, because
/// each processes events, so nothing of this is kept in an adaptor. Lives on the caller's thread.
class LogImport
{
public:
    LogImport(const QString &fileName, QDate day, int units, QObject *receiver, const char *member);

    bool open();
    /// Processes pending events, then moves on. False at the end of the file, and once the import has failed.
    bool nextLine();
    /// Without its carriage returns and line feed.
    const QString &line() const { return m_line; }
    bool hasFailed() const;

    QString fileName() const { return m_file.fileName(); }
    QDate day() const { return m_day; }
    int units() const { return m_units; }
    /// In local time. Invalid for a minute that lies outside the day.
    QDateTime timeOfMinute(int minute) const;
    /// From miles per hour into the caller's unit.
    double convertSpeed(double speed) const;

    /// The speeds are in miles per hour. Each format has its own type for the count.
    TrafficCountRecord countRecord(const QDateTime &time, const QVariant &count, double min, double max,
                                   double average) const;
    static TrafficCountRecord voltageRecord(const QDateTime &time, double voltage);
    void deliver(const TrafficCountRecord &record);

private:
    QFile m_file;
    QString m_line;
    QDate m_day;
    int m_units;
    QPointer<QObject> m_receiver;
    /// Empty when the member text is malformed.
    QByteArray m_method;
    bool m_undeliverable = false;
};
