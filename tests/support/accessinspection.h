#pragma once

#include <QStringList>

class QWidget;

/// What keeps someone who works by keyboard, by screen reader or on a small screen out of the window, one line for
/// each fault: a shown widget that takes the focus but has no accessible name, two fields of a kind with one name,
/// and a window that does not lie within the screen's free area. Empty when there is nothing to say.
QStringList accessProblems(QWidget *window);

/// The accessible name that a screen reader announces for the widget.
QString accessibleNameOf(QWidget *widget);
