/*
 * Declares the host's side of IActivityManager. A caller creates an activity, passes the returned
 * pointer back to set its status or progress, and removes it in the end, while a signal reports a
 * click on its close button.
 */
#pragma once

#include "interfaces/host/iactivitymanager.h"

#include <memory>

class ToolWindowManager;

/// The "Activities" tool window. Lives on the GUI thread.
class ActivityManager : public QObject, public IActivityManager
{
    Q_OBJECT
    Q_INTERFACES(IActivityManager)

public:
    explicit ActivityManager(ToolWindowManager *toolWindows);
    ~ActivityManager() override;

    QObject *object() override { return this; }
    IActivity *createActivity(const QString &title) override;
    void setActivityStatus(IActivity *activity, const QString &text) override;
    void setActivityProgress(IActivity *activity, int value, int minimum, int maximum) override;
    void removeActivity(IActivity *activity) override;

signals:
    void activityCloseButtonClicked(IActivity *activity) override;

private:
    struct Private;
    // The list and its rows stay behind this pointer, so that includers need no widget headers.
    std::unique_ptr<Private> d;
};
