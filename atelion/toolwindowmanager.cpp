#include "toolwindowmanager.h"

#include "actions/actionmanager.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QStackedWidget>

namespace {

/// Asks for the size that the tool window prefers, whatever its widget would.
class Frame : public QStackedWidget
{
public:
    Frame(QWidget *content, const QSize &preferredSize)
        : m_preferredSize(preferredSize)
    {
        addWidget(content);
    }

    QSize sizeHint() const override { return m_preferredSize.expandedTo(minimumSizeHint()); }

private:
    QSize m_preferredSize;
};

class ToolWindow : public QDockWidget, public IToolWindow
{
public:
    using QDockWidget::QDockWidget;

    QObject *object() override { return this; }
};

} // namespace

struct ToolWindowManager::Private {
    QMainWindow *window;
    ActionManager *actions;
};

ToolWindowManager::ToolWindowManager(QMainWindow *window, ActionManager *actions)
    : d(new Private{window, actions})
{}

ToolWindowManager::~ToolWindowManager() = default;

IToolWindow *ToolWindowManager::addToolWindow(const QString &id, const QString &title, QWidget *widget,
                                              const QSize &preferredSize, int visibility, int area)
{
    static const QHash<int, Qt::DockWidgetArea> dockAreas = {
        {Left, Qt::LeftDockWidgetArea}, {Right, Qt::RightDockWidgetArea}, {Bottom, Qt::BottomDockWidgetArea}};

    auto *dock = new ToolWindow(title, d->window);
    dock->setObjectName(id);
    dock->setWidget(new Frame(widget, preferredSize));
    d->window->addDockWidget(dockAreas.value(area, Qt::LeftDockWidgetArea), dock);
    if (visibility == Hidden)
        dock->hide();
    return dock;
}

void ToolWindowManager::showToolWindow(IToolWindow *window)
{
    auto *dock = static_cast<ToolWindow *>(window);
    dock->show();
    dock->raise();
}

void ToolWindowManager::addViewCommand(IToolWindow *window, const QString &group, const QKeySequence &keys)
{
    const auto *dock = static_cast<ToolWindow *>(window);
    QAction *action =
        d->actions->addAction("APX_A_VIEW_" + dock->objectName().toUpper(), dock->windowTitle(), group, keys);
    connect(action, &QAction::triggered, this, [this, window] { showToolWindow(window); });
}
