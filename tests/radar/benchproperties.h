#pragma once

#include "benchradar.h"

#include <QDateTime>
#include <QMap>

class BenchFiles;

/// The bench radar's INFO, TIME, SETTIMEZONE, VMSTATE, APPLIST, ACTIVATEAPP, SCANBUS, INIGETS, INIPUTS, FORMAT and
/// ENTERBOOTLOADER. Its applications and its firmware image are among the files that it has received.
class BenchProperties
{
public:
    explicit BenchProperties(BenchRadar &radar);

    QDateTime clock() const { return QDateTime::currentDateTimeUtc().addSecs(clockOffset); }

    /// The lines of INFO, apart from the uptime.
    QMap<QString, QString> info;
    QDateTime started;
    /// How many seconds the radar's clock is ahead of the computer's.
    qint64 clockOffset = 0;
    QString zoneText = "Europe/London";
    QString zoneId = "Europe/London";
    /// Those that it came with.
    QStringList builtInApplications;
    /// Empty when none runs.
    QString runningApplication;
    /// The lines of SCANBUS for each bus.
    QList<QStringList> buses;
    /// By file, section and key, joined with tabs.
    QMap<QString, QString> iniValues;
    /// The image that the boot loader last accepted.
    QByteArray firmware;

private:
    void answerInfo();
    void answerTime(const QStringList &arguments);
    bool setTimeZone(const QStringList &arguments);
    QStringList applications() const;
    bool activate(const QString &application);
    bool putIniValue(const QString &line);
    bool format();
    bool enterBootloader(const QString &crc);

    BenchRadar &m_radar;
    BenchFiles &m_files;
};
