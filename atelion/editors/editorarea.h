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
    /// An empty tab bar has nothing to tell a screen reader, so it takes the focus only while there are tabs.
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
};
