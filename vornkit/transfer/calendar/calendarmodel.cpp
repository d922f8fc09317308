#include "calendarmodel.h"

#include "schedulecell.h"

using namespace ScheduleCell;

namespace {

QStandardItem *createCell(std::initializer_list<std::pair<Role, QVariant>> values)
{
    auto *cell = new QStandardItem;
    for (const auto &[role, value] : values)
        cell->setData(value, role);
    return cell;
}

QStandardItem *createDateCell(const CalendarDate &date)
{
    return createCell({{DayRole, date.day}, {MonthRole, date.month}, {YearRole, date.year}});
}

QStandardItem *createTimeCell(const CalendarTime &time)
{
    return createCell({{TimeRole, time.time}, {AnyTimeRole, time.any}});
}

} // namespace

CalendarModel::CalendarModel(QObject *parent)
    : QStandardItemModel(parent)
{
    setHorizontalHeaderLabels({"Start Date", "End Date", "Start Time", "End Time", "Day of Week", "Active Schedule"});
}

void CalendarModel::appendEntry(const CalendarEntry &entry, const QVariantMap &scheduleNames)
{
    appendRow({
        createDateCell(entry.startDate),
        createDateCell(entry.endDate),
        createTimeCell(entry.startTime),
        createTimeCell(entry.endTime),
        createCell({{WeekdaysRole, entry.weekdays}}),
        createCell({{ChoicesRole, scheduleNames}, {ChosenIdRole, entry.scheduleId}}),
    });
}

QList<CalendarEntry> CalendarModel::entries() const
{
    QList<CalendarEntry> entries;
    for (int row = 0; row < rowCount(); ++row) {
        entries.append({
            .startDate = ScheduleCell::date(index(row, StartDate)),
            .endDate = ScheduleCell::date(index(row, EndDate)),
            .startTime = ScheduleCell::time(index(row, StartTime)),
            .endTime = ScheduleCell::time(index(row, EndTime)),
            .weekdays = index(row, Weekdays).data(WeekdaysRole).toInt(),
            .scheduleId = index(row, Schedule).data(ChosenIdRole).toInt(),
        });
    }
    return entries;
}
