/*
 * Shows each activity as a row of a progress list in a tool window, with a button that closes it.
 * The pointer from createActivity() is the key for the other methods, while the map owns the
 * activity and destroys it on removal. Those methods only look the pointer up before using their
 * own entry, so one that is null or already removed is ignored.
 */
#include "activitymanager.h"

#include "atelion/toolwindowmanager.h"
#include "interfaces/host/actionids.h"
#include "progresslist.h"

#include <QPointer>
#include <QToolButton>

namespace {

// Being a QObject lets the button's connection end with the activity and lets a QPointer notice
// its deletion.
struct Activity final : QObject, IActivity {
    Activity(ProgressList *list, const QString &title)
        : row(list, title)
    {}

    QObject *object() override { return this; }

    ProgressList::Row row;
};

} // namespace

struct ActivityManager::Private {
    ProgressList *list = new ProgressList(tr("Activity"), ProgressList::Buttons::OnePerRow);
    std::map<IActivity *, std::unique_ptr<Activity>> activities;
};

ActivityManager::ActivityManager(ToolWindowManager *toolWindows)
    : d(std::make_unique<Private>())
{
    IToolWindow *window = toolWindows->addToolWindow("Activities", tr("Activities"), d->list, QSize(480, 90),
                                                     IToolWindowManager::Shown, IToolWindowManager::Bottom);
    toolWindows->addViewCommand(window, GroupId::viewStatus);
}

ActivityManager::~ActivityManager() = default;

IActivity *ActivityManager::createActivity(const QString &title)
{
    auto *activity = new Activity(d->list, title);
    // The map takes ownership here; the raw pointer stays valid until removeActivity() or the end
    // of the manager.
    d->activities.emplace(activity, activity);

    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(QIcon(":/Application/icons/Close_64px.png"));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(tr("Close"));
    d->list->setItemWidget(&activity->row, ProgressList::ButtonColumn, button);
    connect(button, &QToolButton::clicked, activity, [this, guarded = QPointer(activity)] {
        // A listener may remove the activity while it handles this signal. The guarded pointer is
        // then null, and the removal below finds nothing to erase.
        emit activityCloseButtonClicked(guarded);
        removeActivity(guarded);
    });
    return activity;
}

void ActivityManager::setActivityStatus(IActivity *activity, const QString &text)
{
    if (d->activities.contains(activity))
        d->activities.at(activity)->row.showStatus(text);
}

void ActivityManager::setActivityProgress(IActivity *activity, int value, int minimum, int maximum)
{
    if (d->activities.contains(activity))
        d->activities.at(activity)->row.showProgress(value, minimum, maximum);
}

void ActivityManager::removeActivity(IActivity *activity)
{
    d->activities.erase(activity);
}
