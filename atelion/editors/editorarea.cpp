/*
 * A tab widget that paints a hint across its area while it is empty and leaves the painting to Qt
 * otherwise. The tab bar's focus policy follows the number of tabs through tabInserted() and
 * tabRemoved().
 */
#include "editorarea.h"

#include <QPainter>
#include <QTabBar>

EditorArea::EditorArea(QWidget *parent)
    : QTabWidget(parent)
{
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
    setAccessibleName(tr("Editors"));
    // There are no tabs yet; tabInserted() turns the focus on.
    tabBar()->setFocusPolicy(Qt::NoFocus);
    tabBar()->setStyleSheet("QTabBar::close-button { image: url(:/Application/icons/Close_64px.png); }"
                            "QTabBar::close-button:hover { background: palette(mid); border-radius: 3px; }");
}

void EditorArea::paintEvent(QPaintEvent *event)
{
    if (count() > 0) {
        QTabWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     tr("Connect a radar, click it in Devices and double-click one of its tools,\nor open a file."));
}

void EditorArea::tabInserted(int index)
{
    tabBar()->setFocusPolicy(Qt::TabFocus);
    QTabWidget::tabInserted(index);
}

void EditorArea::tabRemoved(int index)
{
    // The tab is already gone when Qt calls this, so a count of zero means that it was the last.
    if (count() == 0)
        tabBar()->setFocusPolicy(Qt::NoFocus);
    QTabWidget::tabRemoved(index);
}
