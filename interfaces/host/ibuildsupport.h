#pragma once

#include "interfaces/iinterface.h"

/// The host's build commands. They invoke these slots of the active project: onBuildSupportBuild(),
/// onBuildSupportRun(), onBuildSupportStop() and onBuildSupportProvision(IDevice*).
class IBuildSupport : public IInterface
{
public:
    /// Null for none.
    virtual void setActiveProject(QObject *project) = 0;
    virtual void setRunning(bool running) = 0;
    /// Adds a line to the build output, and brings that forward.
    virtual void reportProblem(const QString &text) = 0;
};

Q_DECLARE_INTERFACE(IBuildSupport, "com.revuvedavazudivavod.IBuildSupport/1.0.0")
