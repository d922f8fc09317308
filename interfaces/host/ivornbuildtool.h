#pragma once

#include "interfaces/iinterface.h"

#include <QStringList>

class IProject;
class QDomElement;

/// A further step of every project's build.
class IVornBuildTool : public IInterface
{
public:
    /// Given the files built so far, answers further files to deliver.
    virtual QStringList build(IProject *project, const QStringList &files) = 0;
    /// Called for each child of the project file's root, so that a tool may keep an element of its own there.
    virtual void loadProjectSettings(IProject *project, const QDomElement &element) = 0;
};

Q_DECLARE_INTERFACE(IVornBuildTool, "com.revuvedavazudivavod.IVornBuildTool/1.0.0")
