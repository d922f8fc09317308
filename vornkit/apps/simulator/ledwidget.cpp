#include "ledwidget.h"

#include <QPainter>

namespace {

constexpr int leastSide = 24;
constexpr int rimWidth = 3;
constexpr QRgb rimColour = 0xCCCCCC;

} // namespace

LEDWidget::LEDWidget(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(leastSide, leastSide);
}

void LEDWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(rimColour), rimWidth));
    painter.setBrush(isEnabled() ? Qt::green : Qt::red);
    const int radius = std::min(width(), height()) / 2 - rimWidth;
    painter.drawEllipse(QRectF(rect()).center(), radius, radius);
}
