#pragma once

#include <QWidget>

/// The base of the small popup windows in which a part of a schedule is picked. Lives on the GUI thread.
class PopupPicker : public QWidget
{
    Q_OBJECT

public:
    PopupPicker();

signals:
    /// The popup was hidden, as by a click outside it.
    void closed();

protected:
    void hideEvent(QHideEvent *) override { emit closed(); }
    void focusOutEvent(QFocusEvent *) override {}
};
