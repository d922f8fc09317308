#include "album.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

constexpr int titleHeight = 26;
constexpr int shadowWidth = 6;
const QColor frameColour("#2f4356");

/// The window's contents begin at the corner, below its title bar.
void drawWindow(QPainter &painter, QWidget *window, const QPoint &corner)
{
    const bool hasTitle = window->windowType() != Qt::Popup;
    const QRect frame = QRect(corner, window->size()).adjusted(-1, hasTitle ? -titleHeight : -1, 1, 1);
    for (int spread = 1; spread <= shadowWidth; ++spread)
        painter.fillRect(frame.adjusted(-spread, -spread / 2, spread, spread), QColor(0, 0, 0, 12));
    painter.fillRect(frame, frameColour);
    painter.setPen(Qt::white);
    painter.drawText(QRect(frame.topLeft(), QSize(frame.width(), titleHeight)), Qt::AlignCenter, window->windowTitle());
    painter.drawPixmap(corner, window->grab());
}

/// Lowest first: a window lies on top of the one that it belongs to, and what takes the input on top of all.
std::vector<QWidget *> windowsAbove(const QWidget *mainWindow)
{
    std::vector<QWidget *> windows;
    std::ranges::copy_if(QApplication::topLevelWidgets(), std::back_inserter(windows),
                         [mainWindow](const QWidget *window) { return window != mainWindow && window->isVisible(); });
    std::ranges::sort(windows, {}, [](const QWidget *window) {
        int depth = 0;
        for (const QWidget *parent = window->parentWidget(); parent; parent = parent->parentWidget())
            ++depth;
        return std::pair(window->windowType() == Qt::Popup || window->inherits("QMessageBox"), depth);
    });
    return windows;
}

} // namespace

Album::Album(const QString &folder)
    : m_folder(folder)
{
    m_folder.removeRecursively();
    m_folder.mkpath(".");
}

void Album::add(QWidget *mainWindow, const QString &name)
{
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect desktop(QPoint(0, titleHeight), mainWindow->size());
    QImage picture(desktop.width(), desktop.bottom() + 1, QImage::Format_RGB32);
    QPainter painter(&picture);
    drawWindow(painter, mainWindow, desktop.topLeft());

    // The screen that stands in for a display is smaller than the main window, so its placing of dialogs is no use.
    const auto centred = [&desktop](const QWidget *window) { return desktop.center() - window->rect().center(); };
    for (QWidget *window : windowsAbove(mainWindow)) {
        const QWidget *owner =
            window->windowType() == Qt::Popup && window->parentWidget() ? window->parentWidget()->window() : window;
        drawWindow(painter, window, centred(owner) + window->geometry().topLeft() - owner->geometry().topLeft());
    }
    painter.end();

    const QString path = m_folder.filePath(QString("%1-%2.png").arg(++m_count, 2, 10, QChar('0')).arg(name));
    QVERIFY2(picture.save(path), qPrintable(path));
}
