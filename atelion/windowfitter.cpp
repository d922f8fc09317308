/*
 * Resizes and moves top-level windows as they are shown, so that they fit their screen. The
 * constructor sets a filter on the whole application, which hands plain windows, dialogs and
 * sheets to fit; popups and tool tips keep the place they were given.
 */
#include "windowfitter.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {
constexpr double shareOfScreen = 0.9;

QRect freeArea(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

WindowFitter::WindowFitter(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

QSize WindowFitter::roomFor(const QWidget *window)
{
    return freeArea(window).size() * shareOfScreen;
}

void WindowFitter::fit(QWidget *window)
{
    const QRect free = freeArea(window);
    // Without a screen there is nothing to fit into.
    if (free.isEmpty())
        return;
    const QSize room = roomFor(window);
    // With a free area of 1000 by 800 the room is 900 by 720, so a window of 1200 by 500 becomes
    // 900 by 500, unless its minimum size is larger.
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    if (free.contains(window->frameGeometry()))
        return;

    // Over its owner when it fits there, as a dialog is placed; otherwise in the middle of the screen.
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect frame = window->frameGeometry();
    frame.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : free.center());
    if (!free.contains(frame))
        frame.moveCenter(free.center());
    // Shifts the window by the distance between the wanted frame and the present one, so the title
    // bar and borders are counted too.
    window->move(window->pos() + frame.topLeft() - window->frameGeometry().topLeft());
}

bool WindowFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet))
            fit(widget);
    }
    // The event still has to reach the widget.
    return false;
}
