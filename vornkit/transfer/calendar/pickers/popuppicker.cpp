/*
 * Opens pickers as parentless, frameless popups, modal to the application.
 */
#include "popuppicker.h"

PopupPicker::PopupPicker()
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setWindowModality(Qt::ApplicationModal);
}
