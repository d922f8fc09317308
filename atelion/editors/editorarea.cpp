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
