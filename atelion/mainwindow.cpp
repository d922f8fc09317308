#include "mainwindow.h"

#include "editors/editorarea.h"
#include "windowfitter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
constexpr char geometryKey[] = "MainWindow/geometry";
constexpr char stateKey[] = "MainWindow/state";
constexpr QSize firstSize(1280, 820);
} // namespace

struct MainWindow::Private {
    EditorArea *editorArea = new EditorArea;
    std::function<bool()> closeCheck;
};

MainWindow::MainWindow()
    : d(std::make_unique<Private>())
{
    setWindowTitle(tr("Atelion"));
    QApplication::setWindowIcon(QIcon(":/Application/icons/Atelion_64px.png"));
    resize(firstSize);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);

    // Disabled fields hold values that are meant to be read, which some styles all but hide. The change goes on the
    // application's palette, which a dark theme has set, and not on the one that a window starts with.
    QPalette colours = QApplication::palette();
    QColor dimmed = colours.color(QPalette::Active, QPalette::Text);
    dimmed.setAlphaF(0.55);
    colours.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    QApplication::setPalette(colours);

    setCentralWidget(new QWidget);
    auto *layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(d->editorArea, 1);
}

MainWindow::~MainWindow() = default;

EditorArea *MainWindow::editorArea() const
{
    return d->editorArea;
}

void MainWindow::restoreLayout()
{
    const QSettings settings;
    if (restoreGeometry(settings.value(geometryKey).toByteArray()))
        WindowFitter::fit(this);
    else
        placeFirstTime();
    restoreState(settings.value(stateKey).toByteArray());
}

void MainWindow::placeFirstTime()
{
    resize(firstSize.boundedTo(WindowFitter::roomFor(this)));
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

void MainWindow::setCloseCheck(std::function<bool()> check)
{
    d->closeCheck = std::move(check);
}

void MainWindow::childEvent(QChildEvent *event)
{
    // The window makes a tab bar for the tool windows that share a place, and leaves it without a name.
    if (event->polished()) {
        if (auto *tabs = qobject_cast<QTabBar *>(event->child()); tabs && tabs->accessibleName().isEmpty())
            tabs->setAccessibleName(tr("Tool Windows"));
    }
    QMainWindow::childEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (d->closeCheck && !d->closeCheck()) {
        event->ignore();
        return;
    }
    QSettings settings;
    settings.setValue(geometryKey, saveGeometry());
    settings.setValue(stateKey, saveState());
    QMainWindow::closeEvent(event);
}
