#pragma once

#include "interfaces/iinterface.h"
#include "interfaces/records.h"

#include <QRectF>
#include <QSet>
#include <QVariant>

class IDevice;

/// The store of the devices that have been met, their calendar events and their files. An operation that fails gives
/// an empty result and sets the last error; it shows nothing to the user.
class IDevicesDatabase : public IInterface
{
public:
    virtual bool isOpen() = 0;
    /// Signal.
    virtual void lastErrorChanged(QString &error) = 0;
    virtual QString lastError() const = 0;
    virtual bool updateField(const QVariant &id, RecordType type, const QString &column, const QVariant &value) = 0;
    virtual QVariant maxValue(const QString &column, const QString &table) = 0;
    /// -1 for no known limit, 0 when it cannot be told.
    virtual qint64 maxFileSize() = 0;

    virtual FileRecord file(int id) = 0;
    virtual QList<FileRecord> files(IDevice *device) = 0;
    virtual bool addFile(FileRecord &record) = 0;
    virtual bool removeFile(int id) = 0;

    virtual CalendarEventRecord calendarEvent(int id) = 0;
    /// The first day is included, the last is not.
    virtual QList<CalendarEventRecord> calendarEventsBetween(int fromJulianDay, int toJulianDay) = 0;
    virtual QList<CalendarEventRecord> calendarEventsOnDay(int julianDay) = 0;
    virtual int calendarEventCount(IDevice *device, int julianDay) = 0;
    virtual bool setCompleted(int julianDay, bool completed) = 0;
    virtual bool addCalendarEvent(CalendarEventRecord &record) = 0;
    virtual bool removeCalendarEvents(const QSet<int> &ids) = 0;

    virtual DeviceRecord device(const QString &id) = 0;
    virtual DeviceRecord deviceFor(IDevice *device) = 0;
    virtual QList<DeviceRecord> devices(const QStringList &ids) = 0;
    virtual QList<DeviceRecord> allDevices() = 0;
    /// Stores the identifier and the name only.
    virtual bool addDevice(DeviceRecord &record) = 0;
    /// Signal: updateField() has changed the device's row.
    virtual void deviceRecordChanged(QString &deviceId) = 0;
    /// At most that many of the devices whose position lies in the area, edges included, in no particular order. The
    /// area's x is the longitude and its y the latitude.
    virtual QList<DeviceRecord> devicesInArea(const QRectF &area, int maxCount) = 0;
};

Q_DECLARE_INTERFACE(IDevicesDatabase, "com.revuvedavazudivavod.IDevicesDatabase/1.0.0")
