#pragma once

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <optional>

/// Reads the radar's answers to the queries of the properties editor. Usable on any thread.
namespace PropertiesReplies {

using Values = QHash<QString, QString>;

/// The body of INFO and VMSTATE. A line without "=" is its own key and value.
Values keyValues(const QStringList &body);

/// As in "1 day, 1 hour, 1 minute and 1 second", with months and years counted back from now.
QString uptimeText(const Values &info, const QDateTime &now);

QString virtualMachineStatusText(const Values &vmState);

/// What a malformed reply does not tell is null.
struct ClockReading {
    QDateTime utc;
    /// The radar's local time, as it wrote it.
    QDateTime local;
    QString localZone;
    /// The zone's shown text, a tab and its identifier.
    QString zoneSetting;
};

/// Empty when the status line of the TIME reply carries no clock.
std::optional<ClockReading> clockReading(const QStringList &statusWords, const QStringList &body);

/// One map of "name", "ver" and "boot" for each peripheral in the body of SCANBUS.
QList<QVariantMap> peripherals(const QStringList &body);

/// Where the radar keeps a value in its settings files.
struct IniAddress {
    const char *file;
    const char *section;
    const char *key;

    QString joined(QChar separator) const { return QStringList{file, section, key}.join(separator); }
};

inline constexpr IniAddress deviceNameAddress{"system.ini", "system", "devicename"};
inline constexpr IniAddress pinAddress{"system.ini", "bluetooth", "pincode"};

/// Empty unless the body of INIGETS is exactly that address and its value.
std::optional<QString> iniValue(const QStringList &body, const IniAddress &address);

} // namespace PropertiesReplies
