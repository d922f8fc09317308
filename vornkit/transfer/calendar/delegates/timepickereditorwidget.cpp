/*
 * Hosts the time picker for a cell and holds the current value itself. setTime() stores what it is
 * given, and the picker is read only when it reports a change, so getTime() never asks it
 * directly.
 */
#include "timepickereditorwidget.h"

#include "vornkit/transfer/calendar/calendartext.h"
#include "vornkit/transfer/calendar/pickers/nxtimepicker.h"

namespace {

/// The picker's layout widens this to what its widgets need.
constexpr QSize pickerSize(5, 5);

} // namespace

struct TimePickerEditorWidget::Private {
    explicit Private(QWidget *owner)
        : picker(owner)
    {}

    NxTimePicker picker;
    CalendarTime value{.time = QTime(0, 0), .any = true};
};

TimePickerEditorWidget::TimePickerEditorWidget(int x, int y, QWidget *parent)
    : PickerEditorWidget(parent)
    , d(std::make_unique<Private>(this))
{
    // The value must be updated before the signal goes out, since the delegate answers it by
    // calling getTime().
    connect(&d->picker, &NxTimePicker::changed, this, [this] {
        d->picker.getTime(&d->value.any, &d->value.time);
        emit changed(this, d->value.any, d->value.time);
    });
    showPicker(d->picker, QRect({x, y}, pickerSize));
}

TimePickerEditorWidget::~TimePickerEditorWidget() = default;

void TimePickerEditorWidget::setTime(bool any, QTime time)
{
    const QSignalBlocker blocker(d->picker);
    d->picker.setTime(any, time);
    // Not read back from the picker: a time edit ignores an invalid time and would return its old
    // one.
    d->value = {time, any};
}

void TimePickerEditorWidget::getTime(bool *any, QTime *time) const
{
    *any = d->value.any;
    *time = d->value.time;
}
