#pragma once

#include "pickeritemdelegate.h"

/// Shows and edits a date whose parts may each be left open.
class DateItemDelegate : public PickerItemDelegate
{
    Q_OBJECT

public:
    using PickerItemDelegate::PickerItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    QString cellText(const QModelIndex &index) const override;
};
