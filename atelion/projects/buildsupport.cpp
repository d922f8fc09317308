/*
 * Offers Build, Run, Stop and Provision and passes them to the active project as calls by slot
 * name, so a project can be any QObject with such slots. Build, Run and Provision go through
 * carryOut(), which clears the output and holds the busy flag during the call; stop() bypasses it,
 * so that it can be used meanwhile. The project, the running flag and the busy flag decide which
 * actions are enabled, and the methods that set them call updateActions().
 */
#include "buildsupport.h"

#include "atelion/actions/actionmanager.h"
#include "buildoutput.h"
#include "interfaces/host/actionids.h"
#include "interfaces/idevice.h"
#include "interfaces/idevicefactory.h"
#include "interfaces/idevicemanager.h"
#include "platform/plexium/applicationservices.h"

#include <QAction>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

QList<IDevice *> connectedDevices()
{
    QList<IDevice *> devices;
    // Asked of the factories at each call, so that a second call shows whether a device has gone
    // since the first.
    for (const IDeviceFactory *factory : PX::getObjects<IDeviceFactory>())
        devices += factory->devices();
    return devices;
}

/// Radars may share a name, but not an identifier.
QStringList labelsOf(const QList<IDevice *> &devices)
{
    QStringList labels;
    for (const IDevice *device : devices) {
        const QString name = device->name();
        // A radar "Gate" with the identifier 4711 is listed as "Gate (4711)", while "Gate 4711"
        // stays as it is. Labels must differ, because the choice is traced back by its label.
        labels.append(name.contains(device->deviceId()) ? name : QString("%1 (%2)").arg(name, device->deviceId()));
    }
    return labels;
}

/// Null when the user cancels, or has been told that there is no such device.
IDevice *askForDevice(QWidget *window)
{
    const QString title = BuildSupport::tr("Provision");
    const QList<IDevice *> offered = connectedDevices();
    if (offered.isEmpty()) {
        QMessageBox::information(window, title, BuildSupport::tr("No device is connected."));
        return nullptr;
    }

    const auto *selection = PX::getObject<IDeviceManager>();
    // The index is -1 when the selected device is not among those offered; the dialog then starts
    // at the first, as it does without a device manager.
    const int selected = selection ? offered.indexOf(selection->selectedDevice()) : 0;
    const QStringList labels = labelsOf(offered);
    bool accepted = false;
    const QString label = QInputDialog::getItem(window, title, BuildSupport::tr("Send the application to:"), labels,
                                                std::max(selected, 0), false, &accepted);
    if (!accepted)
        return nullptr;

    IDevice *chosen = offered.value(labels.indexOf(label));
    // The dialog runs an event loop, in which the device may be unplugged and its object deleted.
    // The pointer is therefore only compared with a fresh list and not followed, and the message
    // below uses the label instead of asking the device for its name.
    if (connectedDevices().contains(chosen))
        return chosen;
    QMessageBox::information(window, title, BuildSupport::tr("%1 is no longer connected.").arg(label));
    return nullptr;
}

} // namespace

struct BuildSupport::Private {
    QWidget *window = nullptr;
    BuildOutput *output = nullptr;
    // Becomes null when the project is destroyed, and invokeMethod() then calls nothing.
    QPointer<QObject> project;
    bool running = false;
    bool busy = false;

    QAction *build = nullptr;
    QAction *run = nullptr;
    QAction *stop = nullptr;
    QAction *provision = nullptr;
};

BuildSupport::BuildSupport(QWidget *window, ActionManager *actions, BuildOutput *output)
    : d(std::make_unique<Private>())
{
    d->window = window;
    d->output = output;

    d->build = actions->addAction("APX_A_BUILD_BUILD", tr("&Build"), GroupId::buildRun, tr("Ctrl+B"),
                                  QIcon(":/Application/icons/Build_64px.png"));
    d->run = actions->addAction("APX_A_BUILD_RUN", tr("&Run"), GroupId::buildRun, tr("F5"),
                                QIcon(":/Application/icons/Run_64px.png"));
    d->stop = actions->addAction("APX_A_BUILD_STOP", tr("&Stop"), GroupId::buildRun, tr("Shift+F5"),
                                 QIcon(":/Application/icons/Stop_64px.png"));
    d->provision = actions->addAction("APX_A_BUILD_PROVISION", tr("&Provision..."), GroupId::buildProvision, {},
                                      QIcon(":/Application/icons/Provision_64px.png"));
    connect(d->build, &QAction::triggered, this, [this] { carryOut("onBuildSupportBuild"); });
    connect(d->run, &QAction::triggered, this, [this] { carryOut("onBuildSupportRun"); });
    connect(d->stop, &QAction::triggered, this, &BuildSupport::stop);
    connect(d->provision, &QAction::triggered, this, &BuildSupport::provision);
    // There is no project yet, so this disables all four actions.
    updateActions();
}

BuildSupport::~BuildSupport() = default;

void BuildSupport::setActiveProject(QObject *project)
{
    // Comes before the pointer changes, so that the stop reaches the project being left and not
    // the new one.
    stop();
    d->project = project;
    updateActions();
}

void BuildSupport::setRunning(bool running)
{
    d->running = running;
    updateActions();
}

void BuildSupport::reportProblem(const QString &text)
{
    d->output->addLine(text);
}

bool BuildSupport::isBusy() const
{
    return d->busy;
}

void BuildSupport::carryOut(const char *slot, QGenericArgument argument)
{
    // The flag and the actions are up to date before the signal goes out, so a listener that asks
    // isBusy() gets the new answer.
    const auto setBusy = [this](bool busy) {
        d->busy = busy;
        updateActions();
        emit busyChanged();
    };
    d->output->clear();
    setBusy(true);
    // A slot on this thread runs to its end within the call, so busy lasts just as long as the
    // slot does. What goes on after that is shown through setRunning().
    QMetaObject::invokeMethod(d->project, slot, argument);
    setBusy(false);
}

void BuildSupport::stop()
{
    // Sent even without a project, and ahead of the project's own slot.
    emit stopRequested();
    QMetaObject::invokeMethod(d->project, "onBuildSupportStop");
}

void BuildSupport::provision()
{
    // Null after a cancelled choice, and the output of the last build is then left standing.
    if (IDevice *device = askForDevice(d->window))
        carryOut("onBuildSupportProvision", Q_ARG(IDevice *, device));
}

void BuildSupport::updateActions()
{
    // During a build only Stop is enabled. While the application runs and nothing is busy, Build,
    // Stop and Provision are enabled for an active project, and Run is not.
    const bool ready = d->project && !d->busy;
    d->build->setEnabled(ready);
    d->run->setEnabled(ready && !d->running);
    d->stop->setEnabled(d->running || d->busy);
    d->provision->setEnabled(ready);
}
