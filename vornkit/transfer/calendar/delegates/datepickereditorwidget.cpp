/*
 * Hosts the date picker for a cell and keeps stored values that the picker cannot represent. It
 * remembers both the date it was given and what the picker made of it; getDate() compares the
 * picker's present state with the latter, part by part.
 */
#include "datepickereditorwidget.h"

#include "vornkit/transfer/calendar/calendartext.h"
#include "vornkit/transfer/calendar/pickers/nxdatepicker.h"

namespace {

constexpr QSize pickerSize(200, 200);

} // namespace

struct DatePickerEditorWidget::Private {
    explicit Private(QWidget *owner)
        : picker(owner)
    {}

    CalendarDate picked() const
    {
        CalendarDate date;
        picker.getDate(&date.day, &date.month, &date.year);
        return date;
    }

    NxDatePicker picker;
    CalendarDate given;
    /// What the picker made of the given date.
    CalendarDate shown;
};

DatePickerEditorWidget::DatePickerEditorWidget(int x, int y, QWidget *parent)
    : PickerEditorWidget(parent)
    , d(std::make_unique<Private>(this))
{
    connect(&d->picker, &NxDatePicker::changed, this, &DatePickerEditorWidget::changed);
    showPicker(d->picker, QRect({x, y}, pickerSize));
}

DatePickerEditorWidget::~DatePickerEditorWidget() = default;

void DatePickerEditorWidget::setDate(int day, int month, int year)
{
    // The picker emits changed() for each step of setDate(), and each would be committed as the
    // user's.
    const QSignalBlocker blocker(d->picker);
    d->picker.setDate(day, month, year);
    d->given = {day, month, year};
    d->shown = d->picked();
}

void DatePickerEditorWidget::getDate(int *day, int *month, int *year) const
{
    // A given year of 2200 is clamped to 2100 by the picker; while it still reads 2100, 2200 is
    // returned.
    const CalendarDate picked = d->picked();
    *day = picked.day == d->shown.day ? d->given.day : picked.day;
    *month = picked.month == d->shown.month ? d->given.month : picked.month;
    *year = picked.year == d->shown.year ? d->given.year : picked.year;
}
