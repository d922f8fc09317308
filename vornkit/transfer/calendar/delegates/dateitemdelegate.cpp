/*
 * Connects date cells to a popup date picker. The stored day, month and year go into the editor
 * widget, and each change it reports is committed through setModelData(), which writes only a date
 * that differs.
 */
#include "dateitemdelegate.h"

#include "datepickereditorwidget.h"
#include "vornkit/transfer/calendar/schedulecell.h"

QWidget *DateItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QPoint position = pickerPosition(parent, option);
    auto *editor = new DatePickerEditorWidget(position.x(), position.y(), parent);
    commitOn(editor, &DatePickerEditorWidget::changed);
    return editor;
}

void DateItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *dateEditor = qobject_cast<DatePickerEditorWidget *>(editor)) {
        // The names bind by the order of the members, not by name.
        const auto [day, month, year] = ScheduleCell::date(index);
        dateEditor->setDate(day, month, year);
    }
}

void DateItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *dateEditor = qobject_cast<DatePickerEditorWidget *>(editor);
    if (!dateEditor)
        return;
    // A local copy, because writing the first part may bring the view back into setEditorData()
    // before the rest is written.
    CalendarDate date;
    dateEditor->getDate(&date.day, &date.month, &date.year);
    if (date != ScheduleCell::date(index))
        ScheduleCell::setDate(model, index, date);
}

QString DateItemDelegate::cellText(const QModelIndex &index) const
{
    return ScheduleCell::dateText(index);
}
