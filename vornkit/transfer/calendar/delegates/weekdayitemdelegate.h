#pragma once

#include "scheduleitemdelegate.h"

/// Edits a set of weekdays. The cell shows them only while its editor is open.
class WeekdayItemDelegate : public ScheduleItemDelegate
{
    Q_OBJECT

public:
    using ScheduleItemDelegate::ScheduleItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
