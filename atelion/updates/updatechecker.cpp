/*
 * Runs one update check over all products in the object pool. check gives each product an id and
 * asks it for its update information; when that has arrived, onUpdateInfoFinished starts the
 * download. Every other answer goes to conclude, which takes the product off the running list and
 * shows the collected outcomes once the list is empty. The menu entry is disabled in between, so
 * that checks do not overlap.
 */
#include "updatechecker.h"

#include "atelion/actions/actionmanager.h"
#include "interfaces/host/actionids.h"
#include "interfaces/isoftwareupdate.h"
#include "interfaces/notice.h"
#include "platform/plexium/applicationservices.h"
#include "updatesettingspage.h"

#include <QAction>
#include <QRegularExpression>

namespace {

class ConfiguredSource final : public IUpdateSource
{
public:
    // Trailing slashes are dropped, however many there are, and an address of slashes alone counts
    // as not set.
    QString url() const override { return UpdateSettingsPage::storedAddress().remove(QRegularExpression("/+$")); }
    QString path() const override { return "updates"; }
};

void tell(const QString &text)
{
    showNotice(QMessageBox::Information, UpdateChecker::tr("Check for Updates"), text);
}

} // namespace

struct UpdateChecker::Private {
    QAction *action = nullptr;
    // Products are given a pointer to this one, so it lives as long as the checker and reads the
    // settings anew at each call.
    ConfiguredSource source;
    /// The products that have not concluded yet, by the id of their request.
    QMap<int, ISoftwareUpdate *> running;
    QStringList outcomes;
    // Counts on from check to check, so a late answer from an earlier one finds no product under
    // its id.
    int nextId = 0;
};

UpdateChecker::UpdateChecker(ActionManager *actions)
    : d(std::make_unique<Private>())
{
    d->action = actions->addAction("APX_A_HELP_UPDATES", tr("Check for &Updates"), GroupId::helpUpdates, {},
                                   QIcon(":/Application/icons/Update_64px.png"));
    connect(d->action, &QAction::triggered, this, &UpdateChecker::check);
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::check()
{
    if (d->source.url().isEmpty())
        return tell(tr("No update address is set. Enter one on the Updates page of the settings."));

    // A product may conclude at once, so all are listed before the first is asked.
    for (ISoftwareUpdate *product : PX::getObjects<ISoftwareUpdate>())
        d->running.insert(d->nextId++, product);
    if (d->running.isEmpty())
        return tell(tr("None of the installed components has updates."));

    // Disabled before the first request: if all products conclude at once, conclude enables the
    // entry within the loop, and disabling it afterwards would leave it so.
    d->action->setEnabled(false);
    // keys() returns a copy, so conclude may take ids out of the map while the loop runs.
    for (const int id : d->running.keys()) {
        ISoftwareUpdate *product = d->running[id];
        const auto follow = [&](const char *signal, const char *slot) {
            // The products outlive a check, and without a unique connection each further check
            // would have the slots called once more per signal. The connection is by name, as only
            // the interface is known here.
            connect(product->object(), signal, this, slot, Qt::UniqueConnection);
        };
        follow(SIGNAL(updateInfoFinished(int)), SLOT(onUpdateInfoFinished(int)));
        follow(SIGNAL(updateFinished(int)), SLOT(onUpdateFinished(int)));
        follow(SIGNAL(finishedEarly(int, QString)), SLOT(onFinishedEarly(int, QString)));
        follow(SIGNAL(timeout(int)), SLOT(onTimeout(int)));
        product->requestUpdateInfo(id, &d->source);
    }
}

void UpdateChecker::onUpdateInfoFinished(int id)
{
    if (ISoftwareUpdate *product = d->running.value(id))
        product->startUpdate(id);
}

void UpdateChecker::onUpdateFinished(int id)
{
    conclude(id, tr("A new version has been downloaded"));
}

void UpdateChecker::onFinishedEarly(int id, const QString &reason)
{
    conclude(id, reason);
}

void UpdateChecker::onTimeout(int id)
{
    conclude(id, tr("The update server did not answer"));
}

void UpdateChecker::conclude(int id, const QString &outcome)
{
    // Gives null for an id that is unknown or has already concluded, so each product is counted
    // once.
    const ISoftwareUpdate *product = d->running.take(id);
    if (!product)
        return;
    d->outcomes.append(QString("%1: %2").arg(product->name(), outcome));
    if (d->running.isEmpty()) {
        d->action->setEnabled(true);
        // The outcomes are emptied as they are taken, so that the next check starts with none.
        tell(std::exchange(d->outcomes, {}).join('\n'));
    }
}
