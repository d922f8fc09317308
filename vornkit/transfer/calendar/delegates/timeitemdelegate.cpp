/*
 * Connects time cells to a popup time picker. The cell's time and its "any" flag go into the
 * editor widget, whose changes are committed through setModelData(); the text of the closed cell
 * comes from the same two values.
 */
#include "timeitemdelegate.h"

#include "timepickereditorwidget.h"
#include "vornkit/logging.h"
#include "vornkit/transfer/calendar/schedulecell.h"

QWidget *TimeItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QPoint position = pickerPosition(parent, option);
    auto *editor = new TimePickerEditorWidget(position.x(), position.y(), parent);
    commitOn(editor, &TimePickerEditorWidget::changed);
    return editor;
}

void TimeItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *timeEditor = qobject_cast<TimePickerEditorWidget *>(editor)) {
        // The cell's value holds the time first, whereas the editor's functions take the flag
        // first.
        const auto [time, any] = ScheduleCell::time(index);
        timeEditor->setTime(any, time);
    }
}

void TimeItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *timeEditor = qobject_cast<TimePickerEditorWidget *>(editor);
    if (!timeEditor)
        return;
    CalendarTime value;
    timeEditor->getTime(&value.any, &value.time);
    // The time counts even while the flag is set, so a change to either is written, and an
    // unchanged pair is not.
    if (value != ScheduleCell::time(index))
        ScheduleCell::setTime(model, index, value);
}

void TimeItemDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    qCDebug(vornkitLog) << "TimeItemDelegate::destroyEditor";
    PickerItemDelegate::destroyEditor(editor, index);
}

QString TimeItemDelegate::cellText(const QModelIndex &index) const
{
    return ScheduleCell::timeText(index);
}
