#include "editorarea.h"

#include <QPainter>

EditorArea::EditorArea(QWidget *parent)
    : QTabWidget(parent)
{
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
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
                     tr("Connect a radar and double-click one of its tools in Devices,\nor open a file."));
}
