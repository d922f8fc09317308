#pragma once

// Working widgets with the mouse and the keyboard. What a user could not reach fails the test.

class QMainWindow;
class QPoint;
class QString;
class QWidget;

/// Clicks the button of the window or form that shows this text, without its "&".
void pressButton(QWidget *form, const QString &text);
/// Types over what the field holds, and leaves it with Tab.
void typeInto(QWidget *field, const QString &text);
/// Drags from the widget's centre, and leaves the left button down.
void startDrag(QWidget *widget, const QPoint &distance);
/// Opens a menu of the menu bar and clicks its entry; both are named without their "&".
void clickMenu(QMainWindow *window, const QString &menu, const QString &entry);
