#pragma once

#include "calendartext.h"

class QAbstractItemModel;
class QModelIndex;

/// How the cells of the schedule table keep their values, and how they read.
namespace ScheduleCell {

enum Role {
    DayRole = Qt::UserRole + 1,
    MonthRole = Qt::UserRole + 2,
    YearRole = Qt::UserRole + 3,

    TimeRole = Qt::UserRole + 1,
    AnyTimeRole = Qt::UserRole + 2,

    WeekdaysRole = Qt::UserRole + 1,

    /// A QVariantMap from a name to its identifier.
    ChoicesRole = Qt::UserRole + 1,
    ChosenIdRole = Qt::UserRole + 2,

    FlagRole = Qt::UserRole + 1,
    /// In every cell of an entry that is kept as the radar's line: the field's text. In the first cell also the line.
    KeptFieldRole = Qt::UserRole + 9,
    KeptLineRole = Qt::UserRole + 10,
};

CalendarDate date(const QModelIndex &cell);
void setDate(QAbstractItemModel *model, const QModelIndex &cell, const CalendarDate &date);
QString dateText(const QModelIndex &cell);

CalendarTime time(const QModelIndex &cell);
void setTime(QAbstractItemModel *model, const QModelIndex &cell, const CalendarTime &time);
QString timeText(const QModelIndex &cell);

} // namespace ScheduleCell
