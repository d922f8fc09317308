#pragma once

#include "pickereditorwidget.h"

#include <QTime>

#include <memory>

/// Edits a time cell in an NxTimePicker, which it opens at the given global position. Lives on the GUI thread.
class TimePickerEditorWidget : public PickerEditorWidget
{
    Q_OBJECT

public:
    TimePickerEditorWidget(int x, int y, QWidget *parent);
    ~TimePickerEditorWidget() override;

    void setTime(bool any, QTime time);
    /// Until the user changes something, the values come back as they were set, a null time too.
    void getTime(bool *any, QTime *time) const;

signals:
    /// Only for what the user does, never from setTime().
    void changed(QWidget *editor, bool any, QTime time);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
