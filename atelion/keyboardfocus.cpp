#include "keyboardfocus.h"

#include <QWidget>

void giveKeyboardFocus(QWidget *widget)
{
    if (!widget)
        return;
    while (widget->focusProxy())
        widget = widget->focusProxy();
    if (widget->focusPolicy() & Qt::TabFocus) {
        widget->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A form that is still being filled may have its fields disabled; it keeps the focus for them then.
    for (QWidget *next = widget->nextInFocusChain(); next != widget; next = next->nextInFocusChain()) {
        if (widget->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled()
            && next->isVisibleTo(widget)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    widget->setFocus(Qt::OtherFocusReason);
}
