/*
 * Turns a test's wishes into mouse and key events, finding buttons and menu entries by the text
 * they show. The checks are QVERIFY2, which on failure marks the test as failed and returns from
 * the helper alone, so the calling test goes on with its next line.
 */
#include "input.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

namespace {

/// Null when none of them shows that text.
template <typename Labelled>
Labelled *withText(const QList<Labelled *> &candidates, const QString &text)
{
    // Drops the mark of the shortcut key but keeps a doubled one: "&Open" is found as "Open", and
    // "A && B" as "A & B".
    const auto found = std::ranges::find_if(candidates, [&text](const Labelled *candidate) {
        return candidate->isVisible() && candidate->text().replace(QRegExp("&(.)"), "\\1") == text;
    });
    return found == candidates.end() ? nullptr : *found;
}

} // namespace

void pressButton(QWidget *form, const QString &text)
{
    QAbstractButton *button = withText(form->findChildren<QAbstractButton *>(), text);
    QVERIFY2(button && button->isEnabled(), qPrintable(text));
    // A check box or radio button may be far wider than the part of it that takes clicks.
    const int indicator = button->style()->pixelMetric(QStyle::PM_IndicatorWidth);
    QTest::mouseClick(button, Qt::LeftButton, {}, {indicator / 2, button->height() / 2});
}

void typeInto(QWidget *field, const QString &text)
{
    QVERIFY2(field && field->isVisible() && field->isEnabled(), qPrintable(text));
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    // Selecting the old content lets the first key replace it; with an empty text it stays.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

void startDrag(QWidget *widget, const QPoint &distance)
{
    const QPoint start = widget->rect().center();
    QTest::mousePress(widget, Qt::LeftButton, {}, start);
    // Two moves, so a distance of 40 to the right takes the pointer to 20 and then to 40.
    for (const QPoint &step : {distance / 2, distance}) {
        QMouseEvent move(QEvent::MouseMove, start + step, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
    }
}

void clickMenu(QMainWindow *window, const QString &menu, const QString &entry)
{
    QMenuBar *bar = window->menuBar();
    QAction *title = withText(bar->actions(), menu);
    QVERIFY2(title, qPrintable(menu));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());

    QMenu *list = title->menu();
    QAction *action = withText(list->actions(), entry);
    // The click on the bar must have opened the list.
    QVERIFY2(list->isVisible() && action && action->isEnabled(), qPrintable(entry));
    QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(action).center());
}
