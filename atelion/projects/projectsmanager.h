#pragma once

#include "interfaces/host/iprojectsmanager.h"

/// Owns the open projects and knows the active one. Lives on the GUI thread.
class ProjectsManager : public QObject, public IProjectsManager
{
    Q_OBJECT
    Q_INTERFACES(IProjectsManager)

public:
    QObject *object() override { return this; }
    void activateProject(IProject *project) override;
    void closeProject(IProject *project) override;
    IProject *findProject(const QString &fileName) const override;

    QList<IProject *> projects() const { return m_projects; }
    /// Null when none is open.
    IProject *activeProject() const { return m_active; }
    void closeAllProjects();

signals:
    void projectActivated();
    void projectClosed();

private:
    void setActive(IProject *project);

    QList<IProject *> m_projects;
    IProject *m_active = nullptr;
};
