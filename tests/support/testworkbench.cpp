/*
 * Runs a Workbench for a test and finds its menu entries, tabs and tool windows through the
 * widgets of its main window.
 */
#include "testworkbench.h"

#include "atelion/editors/editorarea.h"
#include "interfaces/host/icore.h"
#include "testmain.h"

#include <QDockWidget>
#include <QMenuBar>
#include <QStackedWidget>

TestWorkbench::TestWorkbench(const QString &dataPath)
{
    // QSettings() takes its store from the application names that Sandbox sets, so a Sandbox must
    // exist first.
    if (dataPath.isEmpty())
        QSettings().clear();
    m_workbench =
        std::make_unique<Workbench>(dataPath.isEmpty() ? m_data.path() : dataPath, buildPath("share/atelion"));
}

TestWorkbench::~TestWorkbench() = default;

QString TestWorkbench::dataPath() const
{
    return PX::getObject<ICore>()->dataPath();
}

QAction *TestWorkbench::menuEntry(const QString &text) const
{
    // Goes one level deep: an entry inside a submenu is not found.
    for (const QAction *menu : window()->menuBar()->actions()) {
        for (QAction *entry : menu->menu()->actions()) {
            if (entry->text().remove('&') == text)
                return entry;
        }
    }
    return nullptr;
}

QTabWidget *TestWorkbench::tabs() const
{
    return window()->findChild<EditorArea *>();
}

QStringList TestWorkbench::tabTitles() const
{
    QStringList titles;
    for (int index = 0; index < tabs()->count(); ++index)
        titles.append(tabs()->tabText(index));
    return titles;
}

QWidget *TestWorkbench::toolWindow(const QString &id) const
{
    const auto *dock = window()->findChild<QDockWidget *>(id);
    // The cast is unchecked, so a dock found here must hold a QStackedWidget.
    return dock ? static_cast<QStackedWidget *>(dock->widget())->currentWidget() : nullptr;
}
