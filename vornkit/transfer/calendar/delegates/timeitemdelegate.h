/*
 * Declares the delegate for time cells, which supplies the editor and the text, while its base
 * paints the cell and finds the place for the popup.
 */
#pragma once

#include "pickeritemdelegate.h"

/// Shows and edits a time of day, or any time.
class TimeItemDelegate : public PickerItemDelegate
{
    Q_OBJECT

public:
    using PickerItemDelegate::PickerItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // Adds only a log entry to what the base does.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

protected:
    QString cellText(const QModelIndex &index) const override;
};
