#pragma once

#include <QTabWidget>

/// The tabs in the middle of the window, which say how to get one while there is none. Lives on the GUI thread.
class EditorArea : public QTabWidget
{
    Q_OBJECT

public:
    explicit EditorArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
