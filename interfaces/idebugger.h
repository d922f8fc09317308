#pragma once

#include "interfaces/iinterface.h"

#include <QVariantMap>

/// The keys of the settings with which a project starts a debugger.
namespace RunSetting {
/// The path of the compiled program.
inline constexpr char fileName[] = "filename";
inline constexpr char projectType[] = "projectType";
/// The TempDir with the run's settings maps, as a void pointer. Whoever deletes it removes the key.
inline constexpr char tempDir[] = "tempDir";
/// The paths of those settings maps.
inline constexpr char parameterFiles[] = "parameterFiles";
} // namespace RunSetting

/// Runs the application of a project.
class IDebugger : public IInterface
{
public:
    /// Starts afresh if a run is under way.
    virtual void start(const QVariantMap &settings) = 0;
    virtual void stop() = 0;
    virtual QString name() const = 0;
    virtual bool isIdle() const = 0;
    /// Those of the latest start. The run goes on using this very map, so it sees what the caller changes.
    virtual QVariantMap &settings() = 0;

    // Signals
    virtual void started() = 0;
    virtual void finished() = 0;
};

Q_DECLARE_INTERFACE(IDebugger, "com.revuvedavazudivavod.IDebugger/1.0.0")
