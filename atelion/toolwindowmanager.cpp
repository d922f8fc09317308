#include "toolwindowmanager.h"

#include "actions/actionmanager.h"
#include "keyboardfocus.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QStackedWidget>

namespace {

/// Asks for the size that the tool window prefers. A list does with that, but a form gets the room for its fields.
class Frame : public QStackedWidget
{
public:
    Frame(QWidget *content, const QSize &preferredSize)
        : m_preferredSize(preferredSize)
    {
        addWidget(content);
    }

    /// On a small screen a list asks for no more than a quarter of its width, and leaves the rest to the editors. A
    /// form keeps the width of its fields.
    QSize sizeHint() const override
    {
        const bool isForm = currentWidget() && currentWidget()->layout();
        QSize wanted = m_preferredSize.expandedTo(isForm ? QStackedWidget::sizeHint() : minimumSizeHint());
        if (const QScreen *shown = screen(); shown && !isForm)
            wanted.setWidth(std::max(std::min(wanted.width(), shown->availableGeometry().width() / 4), minimumWidth()));
        return wanted;
    }

private:
    QSize m_preferredSize;
};

class ToolWindow : public QDockWidget, public IToolWindow
{
public:
    using QDockWidget::QDockWidget;

    QObject *object() override { return this; }
};

/// Left to itself, a dock that appears at the side only gets what its neighbours can spare.
void makeRoom(QMainWindow *window, QDockWidget *newcomer)
{
    const Qt::DockWidgetArea area = window->dockWidgetArea(newcomer);
    const QSize wanted = newcomer->sizeHint();
    if (newcomer->isFloating())
        return;
    // At the bottom the window shares its height with the editors, which can spare a few lines for it.
    if (area == Qt::BottomDockWidgetArea) {
        if (newcomer->height() < wanted.height())
            window->resizeDocks({newcomer}, {wanted.height()}, Qt::Vertical);
        return;
    }
    if (newcomer->width() < wanted.width())
        window->resizeDocks({newcomer}, {wanted.width()}, Qt::Horizontal);
    if (newcomer->height() >= wanted.height())
        return;

    QList<QDockWidget *> docks;
    for (QDockWidget *dock : window->findChildren<QDockWidget *>()) {
        if (!dock->isHidden() && !dock->isFloating() && window->dockWidgetArea(dock) == area)
            docks.append(dock);
    }
    std::sort(docks.begin(), docks.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });

    // Each gets what it asks for. Half of what is left over goes to the topmost, and all share the rest.
    QList<int> heights;
    int spare = window->height() - window->menuWidget()->height();
    for (const QDockWidget *dock : qAsConst(docks)) {
        heights.append(dock->sizeHint().height());
        spare -= heights.last();
    }
    heights.first() += std::max(spare / 2, 0);
    window->resizeDocks(docks, heights, Qt::Vertical);
}

} // namespace

struct ToolWindowManager::Private {
    /// What is there from the start keeps its place when these appear: they go below it at the sides, and share a
    /// place with it at the bottom, where a third window would leave none of them wide enough.
    void placeHiddenDocks() const
    {
        for (QDockWidget *dock : hiddenAtFirst) {
            const Qt::DockWidgetArea area = window->dockWidgetArea(dock);
            if (area == Qt::BottomDockWidgetArea && lastAtBottom)
                window->tabifyDockWidget(lastAtBottom, dock);
            else
                window->addDockWidget(area, dock);
        }
    }

    QMainWindow *window;
    ActionManager *actions;
    QList<QDockWidget *> hiddenAtFirst = {};
    QDockWidget *lastAtBottom = nullptr;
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
    if (visibility == Hidden) {
        dock->hide();
        d->hiddenAtFirst.append(dock);
    } else if (area == Bottom) {
        d->lastAtBottom = dock;
    }
    d->placeHiddenDocks();
    return dock;
}

void ToolWindowManager::showToolWindow(IToolWindow *window)
{
    auto *dock = static_cast<ToolWindow *>(window);
    const bool wasHidden = dock->isHidden();
    dock->show();
    dock->raise();
    if (wasHidden)
        makeRoom(d->window, dock);
}

void ToolWindowManager::addViewCommand(IToolWindow *window, const QString &group, const QKeySequence &keys)
{
    const auto *dock = static_cast<ToolWindow *>(window);
    QAction *action =
        d->actions->addAction("APX_A_VIEW_" + dock->objectName().toUpper(), dock->windowTitle(), group, keys);
    // The entry shows whether the window is open; choosing it again brings the window forward, and its own close
    // button hides it.
    action->setCheckable(true);
    action->setChecked(!dock->isHidden());
    connect(dock, &QDockWidget::visibilityChanged, action, [action, dock] { action->setChecked(!dock->isHidden()); });
    connect(action, &QAction::triggered, this, [this, window, action] {
        action->setChecked(true);
        showToolWindow(window);
        // Asked for by the user, the window takes the keys too; a window that comes forward by itself leaves them.
        giveKeyboardFocus(static_cast<QStackedWidget *>(static_cast<ToolWindow *>(window)->widget())->currentWidget());
    });
}
