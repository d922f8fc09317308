#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The rows of the devices database. A record that is not valid stands for "no such row" or "not read".

struct DeviceRecord {
    bool valid = false;
    /// Equal to IDevice::deviceId().
    QString id;
    QString name;
    QString location;
    /// In degrees. Exactly (0, 0) means that the device has no position.
    double latitude = 0;
    double longitude = 0;
    QString advancing_lane;
    QString receding_lane;
};

struct CalendarEventRecord {
    bool valid = false;
    int id = 0;
    QString device_id;
    qint64 time = 0;
    QString event;
    bool completed = false;
    int julian_day = 0;
};

struct FileRecord {
    bool valid = false;
    int id = 0;
    QString device_id;
    QByteArray file;
    QString file_name;
};

enum class RecordType { File = 1, CalendarEvent = 2, Device = 3 };

inline bool hasPosition(const DeviceRecord &record)
{
    return record.valid && (record.latitude != 0 || record.longitude != 0);
}

// Inserts bind by position, so each list has the order of its table's columns and of its record's fields.

inline const QString idField = "id";
inline const QStringList recordFields = {idField};
inline const QString deviceIdField = "device_id";
inline const QStringList deviceOwnedFields = recordFields + QStringList{deviceIdField};

inline const QString fileField = "file";
inline const QString fileNameField = "file_name";
inline const QStringList fileFields = deviceOwnedFields + QStringList{fileField, fileNameField};

inline const QString timeField = "time";
inline const QString eventField = "event";
inline const QString completedField = "completed";
inline const QString julianDayField = "julian_day";
inline const QStringList calendarEventFields =
    deviceOwnedFields + QStringList{timeField, eventField, completedField, julianDayField};

inline const QString nameField = "name";
inline const QString locationField = "location";
inline const QString latitudeField = "latitude";
inline const QString longitudeField = "longitude";
inline const QString advancingLaneField = "advancing_lane";
inline const QString recedingLaneField = "receding_lane";
inline const QStringList deviceFields =
    recordFields
    + QStringList{nameField, locationField, latitudeField, longitudeField, advancingLaneField, recedingLaneField};
