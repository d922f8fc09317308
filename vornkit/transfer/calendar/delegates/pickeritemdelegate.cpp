#include "pickeritemdelegate.h"

#include "vornkit/transfer/calendar/schedulecell.h"

#include <QApplication>

void PickerItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QVariant kept = index.data(ScheduleCell::KeptFieldRole);
    cell.text = kept.isValid() ? kept.toString() : cellText(index);
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

bool PickerItemDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // The picker is no child of the editor, so Qt would end the editing as soon as the user clicks into it.
    if (event->type() == QEvent::FocusOut && QApplication::activePopupWidget())
        return false;
    return ScheduleItemDelegate::eventFilter(editor, event);
}

QPoint PickerItemDelegate::pickerPosition(const QWidget *viewport, const QStyleOptionViewItem &option)
{
    return viewport->mapToGlobal(option.rect.bottomLeft());
}
