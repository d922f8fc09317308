/*
 * Shows a boolean role as a check box and stores it back when the box differs from the model.
 */
#include "checkboxitemdelegate.h"

#include "vornkit/transfer/calendar/schedulecell.h"

#include <QCheckBox>

using ScheduleCell::FlagRole;

QWidget *CheckBoxItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QCheckBox(parent);
    box->setFocusPolicy(Qt::NoFocus);
    box->setStyleSheet("QCheckBox {margin-left: 43%; margin-right: 57%;}");
    commitOn(box, &QCheckBox::toggled);
    return box;
}

void CheckBoxItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QCheckBox *>(editor)) {
        // Keeps setChecked() from emitting toggled(), the signal given to commitOn(), while the
        // model's value is being loaded.
        const QSignalBlocker blocker(box);
        box->setChecked(index.data(FlagRole).toBool());
    }
}

void CheckBoxItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *box = qobject_cast<QCheckBox *>(editor);
    // An unchanged flag is not written, so the model announces no change for it. A missing flag
    // counts as false.
    if (box && box->isChecked() != index.data(FlagRole).toBool())
        model->setData(index, box->isChecked(), FlagRole);
}
