#pragma once

#include "interfaces/idevicesdatabase.h"

#include <memory>

class PasswordStore;

/// The devices database, in a local SQLite file or on a MySQL server as the settings say. Lives on the GUI thread.
class DevicesDatabase : public QObject, public IDevicesDatabase
{
    Q_OBJECT
    Q_INTERFACES(IDevicesDatabase)

public:
    /// Opens the connection. A failure shows in isOpen() and lastError().
    explicit DevicesDatabase(QObject *parent = nullptr);
    ~DevicesDatabase() override;

    /// Reads the settings afresh. True when the connection is open and every table exists.
    bool openConnection();
    void closeConnection();
    PasswordStore &passwordStore();

    QObject *object() override { return this; }
    bool isOpen() override;
    QString lastError() const override;
    bool updateField(const QVariant &id, RecordType type, const QString &column, const QVariant &value) override;
    QVariant maxValue(const QString &column, const QString &table) override;
    qint64 maxFileSize() override;

    FileRecord file(int id) override;
    QList<FileRecord> files(IDevice *device) override;
    bool addFile(FileRecord &record) override;
    bool removeFile(int id) override;

    CalendarEventRecord calendarEvent(int id) override;
    QList<CalendarEventRecord> calendarEventsBetween(int fromJulianDay, int toJulianDay) override;
    QList<CalendarEventRecord> calendarEventsOnDay(int julianDay) override;
    int calendarEventCount(IDevice *device, int julianDay) override;
    bool setCompleted(int julianDay, bool completed) override;
    bool addCalendarEvent(CalendarEventRecord &record) override;
    bool removeCalendarEvents(const QSet<int> &ids) override;

    DeviceRecord device(const QString &id) override;
    DeviceRecord deviceFor(IDevice *device) override;
    QList<DeviceRecord> devices(const QStringList &ids) override;
    QList<DeviceRecord> allDevices() override;
    bool addDevice(DeviceRecord &record) override;
    QList<DeviceRecord> devicesInArea(const QRectF &area, int maxCount) override;

signals:
    void lastErrorChanged(QString &error) override;
    void deviceRecordChanged(QString &deviceId) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
