/*
 * Opening the tool runs a calendar editor dialog on its device.
 */
#include "calendareditortool.h"

#include "calendareditordialog.h"

void CalendarEditorTool::open()
{
    CalendarEditorDialog::run(device());
}
