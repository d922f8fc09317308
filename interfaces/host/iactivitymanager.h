#pragma once

#include "interfaces/iinterface.h"

/// The handle of an activity, which belongs to the host.
class IActivity : public IInterface
{
};

/// The host's list of operations under way. A handle that has been removed is ignored.
class IActivityManager : public IInterface
{
public:
    virtual IActivity *createActivity(const QString &title) = 0;
    virtual void setActivityStatus(IActivity *activity, const QString &text) = 0;
    /// (0, 0, 0) shows that the activity is busy.
    virtual void setActivityProgress(IActivity *activity, int value, int minimum, int maximum) = 0;
    virtual void removeActivity(IActivity *activity) = 0;

    // Signals
    /// The user dismissed the activity; the host removes it after this.
    virtual void activityCloseButtonClicked(IActivity *activity) = 0;
};

Q_DECLARE_INTERFACE(IActivityManager, "com.revuvedavazudivavod.IActivityManager/1.0.0")
