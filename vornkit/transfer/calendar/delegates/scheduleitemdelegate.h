#pragma once

#include <QStyledItemDelegate>

/// The base of the schedule table's delegates. Their editors commit each change that the user makes at once, and
/// nothing else: to open and close one leaves its cell as it was. Lives on the GUI thread.
class ScheduleItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    template <typename Editor, typename Signal>
    void commitOn(Editor *editor, Signal changed) const
    {
        // Qt makes editors in a const operation, but a signal can only be emitted from one that is not.
        auto *self = const_cast<ScheduleItemDelegate *>(this);
        connect(editor, changed, self, [self, editor] { emit self->commitData(editor); });
    }
};
