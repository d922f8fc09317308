#pragma once

#include "pickereditorwidget.h"

#include <memory>

/// Edits a date cell in an NxDatePicker, which it opens at the given global position. Lives on the GUI thread.
class DatePickerEditorWidget : public PickerEditorWidget
{
    Q_OBJECT

public:
    DatePickerEditorWidget(int x, int y, QWidget *parent);
    ~DatePickerEditorWidget() override;

    void setDate(int day, int month, int year);
    /// A part that the user has not changed comes back as it was set, even if the picker cannot show it.
    void getDate(int *day, int *month, int *year) const;

signals:
    /// Only for what the user does, never from setDate().
    void changed(QWidget *editor, int day, int month, int year);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
