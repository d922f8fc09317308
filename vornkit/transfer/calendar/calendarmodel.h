#pragma once

#include "calendartext.h"

#include <QStandardItemModel>

/// The calendar editor's table: a row for each entry, in cells as ScheduleCell describes them. Lives on the GUI
/// thread.
class CalendarModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Column { StartDate, EndDate, StartTime, EndTime, Weekdays, Schedule };

    explicit CalendarModel(QObject *parent = nullptr);

    /// The row goes on offering these schedule names, whatever names are learnt later. Emits no itemChanged(). A kept
    /// entry shows its fields as text, marked, and cannot be edited.
    void appendEntry(const CalendarEntry &entry, const QVariantMap &scheduleNames);
    QList<CalendarEntry> entries() const;
    bool isKept(int row) const;
};
