#pragma once

#include "scheduleitemdelegate.h"

/// The base of the delegates whose cells show a text made from their values and are edited in a popup picker.
class PickerItemDelegate : public ScheduleItemDelegate
{
    Q_OBJECT

public:
    using ScheduleItemDelegate::ScheduleItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    virtual QString cellText(const QModelIndex &index) const = 0;
    bool eventFilter(QObject *editor, QEvent *event) override;

    /// Below the cell, in global coordinates.
    static QPoint pickerPosition(const QWidget *viewport, const QStyleOptionViewItem &option);
};
