/*
 * Places and shows a popup picker, passing on its closing as the editor's own signal.
 */
#include "pickereditorwidget.h"

#include "vornkit/transfer/calendar/pickers/popuppicker.h"

void PickerEditorWidget::showPicker(PopupPicker &picker, const QRect &geometry)
{
    connect(&picker, &PopupPicker::closed, this, &PickerEditorWidget::closed);
    picker.setGeometry(geometry);
    picker.show();
}
