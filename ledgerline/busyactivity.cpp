/*
 * Creates one activity with the host's manager and removes it on destruction; in between, the
 * close slot clears the stored pointer, so the destructor leaves alone an activity whose close
 * button was clicked.
 */
#include "busyactivity.h"

#include "interfaces/host/iactivitymanager.h"
#include "platform/plexium/applicationservices.h"

struct BusyActivity::Private {
    IActivityManager *manager = PX::getObject<IActivityManager>();
    IActivity *activity = nullptr;
};

BusyActivity::BusyActivity(const QString &title, const QString &status)
    : d(std::make_unique<Private>())
{
    // Without a manager the activity stays null, which is why the destructor need not check the
    // manager.
    if (!d->manager)
        return;
    connect(d->manager->object(), SIGNAL(activityCloseButtonClicked(IActivity *)), this,
            SLOT(onActivityCloseButtonClicked(IActivity *)));
    d->activity = d->manager->createActivity(title);
    d->manager->setActivityProgress(d->activity, 0, 0, 0);
    d->manager->setActivityStatus(d->activity, status);
}

BusyActivity::~BusyActivity()
{
    if (d->activity)
        d->manager->removeActivity(d->activity);
}

void BusyActivity::onActivityCloseButtonClicked(IActivity *activity)
{
    if (activity == d->activity)
        d->activity = nullptr;
}
