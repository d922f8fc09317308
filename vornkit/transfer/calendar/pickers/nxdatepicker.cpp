/*
 * Lets the user pick a day from a grid of buttons, a month from a list and a year from a spin box,
 * each of which can be left open. The check box stands for any day, the first list entry for any
 * month and the spin box's minimum for any year. Changes to these widgets lead to emitChanged(),
 * which reads all three parts through getDate() and sends them out with the owner.
 */
#include "nxdatepicker.h"
#include "ui_nxdatepicker.h"

#include "vornkit/logging.h"

#include <QButtonGroup>
#include <QDate>
#include <QPushButton>

namespace {

constexpr int any = 0;
constexpr int lastDay = 31;
constexpr int daysInRow = 7;
constexpr int lastYear = 2100;

/// A name's position is its month number.
constexpr const char *monthNames[] = {"Any",  "January", "February",  "March",   "April",    "May",     "June",
                                      "July", "August",  "September", "October", "November", "December"};

} // namespace

struct NxDatePicker::Private {
    QWidget *owner = nullptr;
    Ui::NxDatePicker ui;
    QButtonGroup days;
};

NxDatePicker::NxDatePicker(QWidget *owner)
    : d(std::make_unique<Private>())
{
    // Set before setupUi() connects the on_... slots by name, since they emit the owner.
    d->owner = owner;
    d->ui.setupUi(this);

    // The buttons must exist before the check box is ticked, because its slot disables those it
    // finds.
    addDayButtons();
    d->ui.checkBox->setChecked(true);
    for (int month = 0; month < std::ssize(monthNames); ++month)
        d->ui.comboBox->addItem(monthNames[month], month);

    // The spin box shows its minimum as "Any Year".
    d->ui.spinBox->setRange(QDate::currentDate().year() - 1, lastYear);
    // The minimum is a marker, not a year that can be picked.
    d->ui.spinBox->setValue(d->ui.spinBox->minimum());

    // Moving the choice from one day to another toggles two buttons, so changed() is emitted
    // twice.
    connect(&d->days, &QButtonGroup::idToggled, this, &NxDatePicker::emitChanged);
}

NxDatePicker::~NxDatePicker() = default;

void NxDatePicker::getDate(int *day, int *month, int *year) const
{
    const QSpinBox *years = d->ui.spinBox;
    *day = d->ui.checkBox->isChecked() ? any : d->days.checkedId();
    *month = d->ui.comboBox->currentData().toInt();
    *year = years->value() == years->minimum() ? any : years->value();
    qCDebug(vornkitLog) << "NxDatePicker::getDate" << *day << *month << *year;
}

void NxDatePicker::setDate(int day, int month, int year)
{
    qCDebug(vornkitLog) << "NxDatePicker::setDate" << day << month << year;
    // The day button stays checked underneath, and its day counts again once the box is unticked.
    if (day == any) {
        d->ui.checkBox->setChecked(true);
    } else if (QAbstractButton *button = d->days.button(day)) {
        d->ui.checkBox->setChecked(false);
        button->setChecked(true);
    }

    if (const int index = d->ui.comboBox->findData(month); index >= 0)
        d->ui.comboBox->setCurrentIndex(index);

    // Make room for a past year: an expired schedule must not pass for one of every year.
    QSpinBox *years = d->ui.spinBox;
    // With a minimum of 2023, the year 2020 lowers it to 2019; 2020 then reads as itself and 2019
    // means any year.
    if (year > 0 && year <= years->minimum())
        years->setMinimum(year - 1);
    years->setValue(year == any ? years->minimum() : year);
}

// Connected by its name, so renaming the slot or the widget breaks it without a compile error.
void NxDatePicker::on_checkBox_stateChanged(int state)
{
    for (QAbstractButton *button : d->days.buttons())
        button->setEnabled(state == Qt::Unchecked);
    emitChanged();
}

void NxDatePicker::addDayButtons()
{
    for (int day = 1; day <= lastDay; ++day) {
        auto *button = new QPushButton(QString::number(day), this);
        button->setCheckable(true);
        // One day is checked from the start; otherwise checkedId() would return -1 when the box is
        // unticked.
        button->setChecked(day == 1);
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        button->setMaximumWidth(button->fontMetrics().horizontalAdvance("8888"));
        // A slightly darker grey does not tell the chosen day from the others. While any day goes, none is chosen.
        button->setStyleSheet(":checked:enabled { background: palette(highlight); color: palette(highlighted-text); }");
        d->days.addButton(button, day);
        // Day 9 goes to row 8 / 7 = 1, column 8 % 7 = 1.
        d->ui.gridLayout->addWidget(button, (day - 1) / daysInRow, (day - 1) % daysInRow, Qt::AlignTop);
    }
    // Takes up the width that the buttons do not need.
    d->ui.gridLayout->addWidget(new QWidget(this), 0, daysInRow);
}

void NxDatePicker::emitChanged()
{
    int day = any;
    int month = any;
    int year = any;
    getDate(&day, &month, &year);
    emit changed(d->owner, day, month, year);
}
