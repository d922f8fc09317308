#pragma once

#include "popuppicker.h"

#include <memory>

/// Picks a day, a month and a year, each of which may be 0 for "any". Lives on the GUI thread.
class NxDatePicker : public PopupPicker
{
    Q_OBJECT

public:
    /// The owner is no parent; it is only passed on with changed().
    explicit NxDatePicker(QWidget *owner);
    ~NxDatePicker() override;

    void getDate(int *day, int *month, int *year) const;
    /// A day or month that does not exist leaves that choice as it is. Emits changed() for each step on the way.
    void setDate(int day, int month, int year);

signals:
    void changed(QWidget *owner, int day, int month, int year);

private slots:
    void on_checkBox_stateChanged(int state);
    void on_comboBox_currentIndexChanged(int) { emitChanged(); }
    void on_spinBox_valueChanged(int) { emitChanged(); }

private:
    void addDayButtons();
    void emitChanged();

    struct Private;
    std::unique_ptr<Private> d;
};
