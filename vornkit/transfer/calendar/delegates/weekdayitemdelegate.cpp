/*
 * Edits a cell's weekday mask in a row of buttons placed in the cell itself. Each toggle is
 * committed at once, and setModelData() writes the mask only if the weekdays differ. Mouse
 * releases on the cell are consumed here.
 */
#include "weekdayitemdelegate.h"

#include "vornkit/logging.h"
#include "vornkit/transfer/calendar/schedulecell.h"
#include "weekdayeditwidget.h"

#include <QEvent>

using ScheduleCell::WeekdaysRole;

QWidget *WeekdayItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new WeekdayEditWidget(parent);
    commitOn(editor, &WeekdayEditWidget::dataChanged);
    return editor;
}

void WeekdayItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *days = qobject_cast<WeekdayEditWidget *>(editor)) {
        // setMask() emits for each button it toggles; unblocked, half-set masks would be
        // committed.
        const QSignalBlocker blocker(days);
        days->setMask(index.data(WeekdaysRole).toInt());
    }
}

void WeekdayItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *days = qobject_cast<WeekdayEditWidget *>(editor);
    // Only the seven day bits are compared: a stored 0x85 shows as 5, equals 0x85 & 0x7f, and so
    // stays untouched.
    if (days && days->mask() != (index.data(WeekdaysRole).toInt() & WeekdayEditWidget::allDays))
        model->setData(index, days->mask(), WeekdaysRole);
}

bool WeekdayItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return ScheduleItemDelegate::editorEvent(event, model, option, index);
    // Returning true reports the release as handled, and the base class does not get it.
    qCDebug(vornkitLog) << "WeekdayItemDelegate::editorEvent mouse button!";
    return true;
}
