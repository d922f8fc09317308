/*
 * Lets the user pick a schedule cell's value from a combo box of named choices. The cell's model
 * data supplies a map from names to integer identifiers, and only the chosen identifier is written
 * back. createEditor() fills the box, selects the stored entry through setEditorData() and then
 * hooks up the commit, after which a change of entry reaches the model through setModelData().
 */
#include "comboboxitemdelegate.h"

#include "vornkit/logging.h"
#include "vornkit/transfer/calendar/schedulecell.h"

#include <QComboBox>

using ScheduleCell::ChoicesRole;
using ScheduleCell::ChosenIdRole;

namespace {

constexpr char flatStyle[] =
    "QComboBox {selection-color:white;background-color:transparent; border: none;padding:6px}"
    "QComboBox::drop-down:button{background-color: transparent; }"
    "QComboBox::drop-down{subcontrol-origin: padding;subcontrol-position: center right;width:20px;height:5px;"
    "image: url(:/Vornkit/icons/down_arrow.png);}"
    // Without this, the white text of the entry under the pointer stands on a light ground.
    "QComboBox {selection-background-color: palette(highlight);}";

} // namespace

QWidget *ComboBoxItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    auto *box = new QComboBox(parent);
    box->setFrame(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->setStyleSheet(flatStyle);

    const QVariantMap choices = index.data(ChoicesRole).toMap();
    for (auto choice = choices.begin(); choice != choices.end(); ++choice) {
        qCDebug(vornkitLog) << "ComboBoxItemDelegate::createEditor adding " << choice.key() << " - " << *choice;
        box->addItem(choice.key(), choice->toInt());
    }
    // Select before connecting: adding the first entry already changes the current text, which
    // would otherwise be committed as a choice.
    setEditorData(box, index);
    commitOn(box, &QComboBox::currentTextChanged);
    return box;
}

void ComboBoxItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    // The view may call this again after a commit, and the selection must not start another one.
    const QSignalBlocker blocker(box);
    if (const int chosen = box->findData(index.data(ChosenIdRole)); chosen >= 0)
        box->setCurrentIndex(chosen);
}

void ComboBoxItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const auto *box = qobject_cast<QComboBox *>(editor);
    if (!box)
        return;
    // For an identifier that it does not list, the box shows its first entry, which nobody has chosen.
    const bool untouched = box->findData(index.data(ChosenIdRole)) < 0 && box->currentIndex() <= 0;
    // With choices A=3 and B=5 and a stored 9, index 0 writes nothing, while picking B gives index
    // 1 and stores 5.
    if (!untouched)
        model->setData(index, box->currentData(), ChosenIdRole);
}
