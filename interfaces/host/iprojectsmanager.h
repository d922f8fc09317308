#pragma once

#include "interfaces/iinterface.h"

class IProject;

/// The open projects, of which one is active.
class IProjectsManager : public IInterface
{
public:
    /// Takes the project over, unless it is open already.
    virtual void activateProject(IProject *project) = 0;
    /// Ends the project's run, and deletes it once control returns to the event loop.
    virtual void closeProject(IProject *project) = 0;
    /// Null when no project is open on that file.
    virtual IProject *findProject(const QString &fileName) const = 0;
};

Q_DECLARE_INTERFACE(IProjectsManager, "com.revuvedavazudivavod.IProjectsManager/1.0.0")
