#pragma once

#include "interfaces/iinterface.h"

/// The host's folders and the end of its start-up. The paths may be asked for on any thread.
class ICore : public IInterface
{
public:
    /// The root of writable data. A component works in the folder named by its identifier below it.
    virtual QString dataPath() const = 0;
    /// The root of installed, read-only data.
    virtual QString resourcePath() const = 0;

    // Signals
    /// Emitted once, after every component's initialize(), when the pool is complete.
    virtual void coreOpened() = 0;
};

Q_DECLARE_INTERFACE(ICore, "com.revuvedavazudivavod.ICore/1.0.0")
