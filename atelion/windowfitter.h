#pragma once

#include <QObject>

/// Keeps each window that opens within the screen it opens on: one larger than nine tenths of the free area is
/// shrunk as far as its layout lets it, and one that reaches past an edge is centred. Watches the whole application
/// on the GUI thread.
class WindowFitter : public QObject
{
    Q_OBJECT

public:
    explicit WindowFitter(QObject *parent = nullptr);

    /// Nine tenths of the free area of the window's screen.
    static QSize roomFor(const QWidget *window);
    /// Shrinks the window to the room if it is larger, and centres it when it does not lie within the free area.
    static void fit(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
