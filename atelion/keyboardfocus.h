#pragma once

class QWidget;

/// Gives the keyboard focus to the widget, or when it takes none, to the first field inside it that does, so that
/// the next keys land in what has just been opened. Used on the GUI thread.
void giveKeyboardFocus(QWidget *widget);
