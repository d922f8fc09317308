#pragma once

#include <QWidget>

/// A round lamp, which is lit while the widget is enabled. Lives on the GUI thread.
class LEDWidget : public QWidget
{
public:
    explicit LEDWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
