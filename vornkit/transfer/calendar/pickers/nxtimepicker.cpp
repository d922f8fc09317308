/*
 * Lets the user pick a time, or tick a box for any time, which disables the time edit but keeps
 * its value. Both widgets report through emitChanged(), which sends their joint state with the
 * owner.
 */
#include "nxtimepicker.h"
#include "ui_nxtimepicker.h"

#include "vornkit/logging.h"

struct NxTimePicker::Private {
    QWidget *owner = nullptr;
    Ui::NxTimePicker ui;
};

NxTimePicker::NxTimePicker(QWidget *owner)
    : d(std::make_unique<Private>())
{
    // Must precede setupUi(), which connects the slots that emit it.
    d->owner = owner;
    d->ui.setupUi(this);
    d->ui.checkBox->setChecked(true);
    d->ui.timeEdit->setTime(QTime(0, 0));
}

NxTimePicker::~NxTimePicker() = default;

void NxTimePicker::getTime(bool *any, QTime *time) const
{
    *any = d->ui.checkBox->isChecked();
    *time = d->ui.timeEdit->time();
}

void NxTimePicker::setTime(bool any, QTime time)
{
    qCDebug(vornkitLog) << "NxTimePicker: " << any << time;
    d->ui.checkBox->setChecked(any);
    // Each key that the user types comes back here through the model; setting it again would end the typing.
    if (time != d->ui.timeEdit->time())
        d->ui.timeEdit->setTime(time);
    // Emitted even if nothing differed, so a caller that wants silence must block the picker's
    // signals.
    emitChanged();
}

void NxTimePicker::on_checkBox_stateChanged(int state)
{
    d->ui.timeEdit->setEnabled(state == Qt::Unchecked);
    emitChanged();
}

void NxTimePicker::emitChanged()
{
    emit changed(d->owner, d->ui.checkBox->isChecked(), d->ui.timeEdit->time());
}
