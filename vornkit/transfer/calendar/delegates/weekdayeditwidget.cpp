/*
 * Turns seven toggle buttons into a bit mask of weekdays and back. The order of the button list
 * defines the bits, and both conversions walk that list.
 */
#include "weekdayeditwidget.h"
#include "ui_weekdayeditwidget.h"

struct WeekdayEditWidget::Private {
    Ui::WeekdayEditWidget ui;
    QList<QPushButton *> days;
};

WeekdayEditWidget::WeekdayEditWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    auto &ui = d->ui;
    ui.setupUi(this);
    // The position here is the bit number, so reordering the list would change the meaning of
    // stored masks.
    d->days = {ui.mondayButton, ui.tuesdayButton,  ui.wednesdayButton, ui.thursdayButton,
               ui.fridayButton, ui.saturdayButton, ui.sundayButton};
    for (QPushButton *button : std::as_const(d->days)) {
        // A slightly darker grey does not tell a chosen day from the others.
        button->setStyleSheet(":checked { background: palette(highlight); color: palette(highlighted-text); }");
        connect(button, &QPushButton::toggled, this, &WeekdayEditWidget::dataChanged);
    }
}

WeekdayEditWidget::~WeekdayEditWidget() = default;

// Monday and Wednesday give 1 | 4 = 5.
int WeekdayEditWidget::mask() const
{
    int mask = 0;
    for (int day = 0; day < d->days.size(); ++day) {
        if (d->days[day]->isChecked())
            mask |= 1 << day;
    }
    return mask;
}

// Going from 0 to 5 emits dataChanged() twice, the first time with only Monday set. Bits above 6
// are ignored.
void WeekdayEditWidget::setMask(int mask)
{
    for (int day = 0; day < d->days.size(); ++day)
        d->days[day]->setChecked(mask & 1 << day);
}
