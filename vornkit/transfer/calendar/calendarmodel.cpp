/*
 * Turns calendar entries into table rows and back, with the values held in item roles.
 * appendEntry() builds a row in one of two forms: typed cells for an entry that was read in full,
 * or plain text for a kept one. entries() tells the forms apart by KeptLineRole on the first cell,
 * so the table needs no second list beside it.
 */
#include "calendarmodel.h"

#include "schedulecell.h"

#include <QFont>

using namespace ScheduleCell;

namespace {

// The values are set before the item joins a model, so filling a cell emits no itemChanged().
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
    if (entry.isKept()) {
        // Shown as the radar spelt it, and not to be edited: it goes back to the radar as it came.
        const QStringList fields = entry.keptLine.split('\t').mid(1);
        QList<QStandardItem *> cells;
        // The tag is already dropped, so field 0 lines up with StartDate. value() gives an empty
        // string where the line has too few fields; fields past Schedule are not shown, but stay
        // in the kept line.
        for (int column = StartDate; column <= Schedule; ++column) {
            auto *cell = createCell({{KeptFieldRole, fields.value(column)}});
            cell->setData(fields.value(column), Qt::DisplayRole);
            cell->setData(tr("The editor cannot show this entry whole. It is kept, and goes back to the radar as it "
                             "came."),
                          Qt::ToolTipRole);
            QFont font;
            font.setItalic(true);
            cell->setData(font, Qt::FontRole);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cells.append(cell);
        }
        // Only the first cell carries the whole line, and entries() and isKept() look for it
        // there.
        cells.first()->setData(entry.keptLine, KeptLineRole);
        appendRow(cells);
        return;
    }
    // The order must follow Column, since entries() reads each cell back by its column.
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
        // A row without this role gives an invalid QVariant, whose toString() is empty, so it is
        // read from its typed cells.
        if (const QString kept = index(row, StartDate).data(KeptLineRole).toString(); !kept.isEmpty()) {
            entries.append(CalendarEntry::kept(kept));
            continue;
        }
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

bool CalendarModel::isKept(int row) const
{
    return index(row, StartDate).data(KeptLineRole).isValid();
}
