#pragma once

#include "scheduleitemdelegate.h"

/// Edits a flag. The cell shows it only while its editor is open.
class CheckBoxItemDelegate : public ScheduleItemDelegate
{
    Q_OBJECT

public:
    using ScheduleItemDelegate::ScheduleItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
