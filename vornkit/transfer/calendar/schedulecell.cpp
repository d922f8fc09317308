/*
 * Reads and writes the dates and times of schedule cells through item data roles, and makes their
 * display texts. Date and time roles share numbers, DayRole being the same as TimeRole, so a
 * function must only be given a cell of its own kind.
 */
#include "schedulecell.h"

#include <QAbstractItemModel>

namespace ScheduleCell {
namespace {

constexpr char anyText[] = "Any";

} // namespace

CalendarDate date(const QModelIndex &cell)
{
    // A role without data reads as 0.
    return {cell.data(DayRole).toInt(), cell.data(MonthRole).toInt(), cell.data(YearRole).toInt()};
}

void setDate(QAbstractItemModel *model, const QModelIndex &cell, const CalendarDate &date)
{
    // Each part is a separate write, so the model's listeners may see a mixed date in between.
    model->setData(cell, date.day, DayRole);
    model->setData(cell, date.month, MonthRole);
    model->setData(cell, date.year, YearRole);
}

QString dateText(const QModelIndex &cell)
{
    const CalendarDate value = date(cell);
    if (value == CalendarDate())
        return anyText;
    const auto part = [](int number, int digits) {
        return number == CalendarDate::any ? "*" : QString("%1").arg(number, digits, 10, QChar('0'));
    };
    return QString("%1/%2/%3").arg(part(value.day, 2), part(value.month, 2), part(value.year, 0));
}

CalendarTime time(const QModelIndex &cell)
{
    return {cell.data(TimeRole).toTime(), cell.data(AnyTimeRole).toBool()};
}

void setTime(QAbstractItemModel *model, const QModelIndex &cell, const CalendarTime &time)
{
    model->setData(cell, time.time, TimeRole);
    model->setData(cell, time.any, AnyTimeRole);
}

QString timeText(const QModelIndex &cell)
{
    const CalendarTime value = time(cell);
    // A null time without the flag gives an empty text.
    return value.any ? anyText : value.time.toString("hh:mm");
}

} // namespace ScheduleCell
