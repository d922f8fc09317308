/*
 * Keeps the list of open projects and passes the active role between them, calling deactivate() on
 * the old one before activate() on the new one.
 */
#include "projectsmanager.h"

#include "interfaces/iproject.h"
#include "interfaces/samefile.h"

void ProjectsManager::activateProject(IProject *project)
{
    if (!m_projects.contains(project)) {
        project->object()->setParent(this);
        m_projects.append(project);
    }
    setActive(project);
    emit projectActivated();
}

void ProjectsManager::closeProject(IProject *project)
{
    if (!m_projects.removeOne(project))
        return;
    // The first remaining project takes over, or null when the list is empty. Removal has to come
    // first, or the closing project could be chosen again.
    if (project == m_active)
        setActive(m_projects.value(0));
    project->object()->deleteLater();
    emit projectClosed();
}

IProject *ProjectsManager::findProject(const QString &fileName) const
{
    for (IProject *project : m_projects) {
        if (isSameFile(project->fileName(), fileName))
            return project;
    }
    return nullptr;
}

void ProjectsManager::closeAllProjects()
{
    // With no active project, closing them one by one does not activate each survivor in turn.
    setActive(nullptr);
    while (!m_projects.isEmpty())
        closeProject(m_projects.last());
}

void ProjectsManager::setActive(IProject *project)
{
    if (project == m_active)
        return;
    if (m_active)
        m_active->deactivate();
    m_active = project;
    if (m_active)
        m_active->activate();
}
