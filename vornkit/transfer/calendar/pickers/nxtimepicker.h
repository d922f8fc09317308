#pragma once

#include "popuppicker.h"

#include <QTime>

#include <memory>

/// Picks a time of day, or any time. Lives on the GUI thread.
class NxTimePicker : public PopupPicker
{
    Q_OBJECT

public:
    /// The owner is no parent; it is only passed on with changed().
    explicit NxTimePicker(QWidget *owner);
    ~NxTimePicker() override;

    void getTime(bool *any, QTime *time) const;
    void setTime(bool any, QTime time);

signals:
    void changed(QWidget *owner, bool any, QTime time);

private slots:
    void on_checkBox_stateChanged(int state);
    void on_timeEdit_timeChanged(QTime) { emitChanged(); }

private:
    void emitChanged();

    struct Private;
    std::unique_ptr<Private> d;
};
