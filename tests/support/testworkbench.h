#pragma once

#include "atelion/workbench.h"
#include "platform/plexium/applicationservices.h"
#include "platform/plexium/component.h"

#include <QMainWindow>
#include <QTemporaryDir>

class QAction;
class QTabWidget;

/// The real host inside the test's process, on a data folder of its own, with the components that the test gives it:
///
///     TestWorkbench workbench;
///     workbench.start<Vornkit, Fleetdesk>();
class TestWorkbench
{
public:
    /// Starts from empty settings. Given a folder instead, it keeps its data there and leaves the settings as they
    /// are, which is how a test restarts the workbench.
    explicit TestWorkbench(const QString &dataPath = {});
    ~TestWorkbench();

    template <typename... Components>
    void start()
    {
        (m_workbench->addComponent(std::make_unique<Components>()), ...);
        m_workbench->start();
    }

    Workbench *operator->() const { return m_workbench.get(); }
    QMainWindow *window() const { return m_workbench->window(); }
    QString dataPath() const;

    /// The menu entry with this text, without its "&"; null when there is none.
    QAction *menuEntry(const QString &text) const;
    QTabWidget *tabs() const;
    QStringList tabTitles() const;
    /// What the tool window with this identifier shows.
    QWidget *toolWindow(const QString &id) const;

private:
    QTemporaryDir m_data;
    std::unique_ptr<Workbench> m_workbench;
};
