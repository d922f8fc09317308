/*
 * Publishes the Vorn device, settings, project, traffic count and tool objects to the host and
 * handles the files that belong to them. initialize creates and registers the objects; what needs
 * the host's managers, such as file types and the virtual controls, waits for the coreOpened
 * signal. The slots named there later open projects, bundles, parameters and calendars, using the
 * factories kept in Private. Host services are looked up at each use, and most steps are skipped
 * when one is absent. finalize stops the simulator before the objects go.
 */
#include "vornkit.h"

#include "interfaces/host/actionids.h"
#include "interfaces/host/iactionmanager.h"
#include "interfaces/host/ibuildsupport.h"
#include "interfaces/host/icore.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/host/ifiletypemanager.h"
#include "interfaces/host/iprojectsmanager.h"
#include "interfaces/host/isimulator.h"
#include "interfaces/host/itoolwindowmanager.h"
#include "logging.h"
#include "platform/flashhaven/flashhaven.h"
#include "platform/plexium/applicationservices.h"
#include "vornkit/apps/parameters/vornparameterseditorfactory.h"
#include "vornkit/apps/parameters/vornsettingsparser.h"
#include "vornkit/apps/project/newprojectwizardpage.h"
#include "vornkit/apps/project/vorncodeproject.h"
#include "vornkit/apps/simulator/virtualdevicewidget.h"
#include "vornkit/apps/simulator/vornsimulatordebugger.h"
#include "vornkit/core/calibration/displaycalibrationformatter.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/core/devices/vorndeviceselectiondialog.h"
#include "vornkit/core/firmware/vornfirmwareupdate.h"
#include "vornkit/core/properties/vorntoolfactory.h"
#include "vornkit/core/provisioning/bundleprovisioning.h"
#include "vornkit/core/remote/vornremotedevicefactory.h"
#include "vornkit/transfer/calendar/calendareditordialog.h"
#include "vornkit/transfer/calendar/calendareditortoolfactory.h"
#include "vornkit/transfer/logs/dravotrafficcountadaptor.h"
#include "vornkit/transfer/logs/vornatrafficcountadaptor.h"
#include "vornkit/transfer/logs/vornxtrafficcountadaptor.h"
#include "vornkit/transfer/signalviewer/signalviewertoolfactory.h"

#include <QAction>
#include <QPointer>

/// The objects that the component comes back to. Like all that it publishes, they are its children.
struct Vornkit::Private {
    VornDeviceFactory *deviceFactory = nullptr;
    VornParametersEditorFactory *parametersEditorFactory = nullptr;
    VornSimulatorDebugger *simulatorDebugger = nullptr;
    /// These two are part of the host's main window.
    QPointer<VirtualDeviceWidget> virtualDeviceWidget;
    IToolWindow *virtualControlsWindow = nullptr;
    QPointer<QAction> virtualControlsAction;
};

Vornkit::Vornkit()
    : d(std::make_unique<Private>())
{}

Vornkit::~Vornkit()
{
    // Runs while the children still exist, since QObject's destructor deletes them only after this
    // body. The qualified name spells out that no override in a subclass is called from a
    // destructor.
    Vornkit::finalize({});
    // The QPointer is null if the main window has already deleted the widget, and deleting null
    // does nothing.
    delete d->virtualDeviceWidget;
}

void Vornkit::initialize(const QStringList &)
{
    // These three must exist before onCoreOpened or any file slot runs, as those use the pointers
    // unchecked.
    d->deviceFactory = new VornDeviceFactory(this);
    d->parametersEditorFactory = new VornParametersEditorFactory(this);
    d->simulatorDebugger = new VornSimulatorDebugger(this);

    addContentObject(d->parametersEditorFactory);
    addContentObject(d->deviceFactory);
    addContentObject(d->simulatorDebugger);
    addContentObject(new DravoTrafficCountAdaptor(this));
    addContentObject(new VornXTrafficCountAdaptor(this));
    addContentObject(new VornATrafficCountAdaptor(this));
    addContentObject(new DisplayCalibrationFormatter(this));
    addContentObject(new VornToolFactory(this));
    addContentObject(new VornSettingsParser(this));
    addContentObject(new VornRemoteDeviceFactory(this));
    addContentObject(new SignalViewerToolFactory(this));
    addContentObject(new CalendarEditorToolFactory(this));
    addContentObject(new VornFirmwareUpdate(this));

    // The connection goes by name through object(), because the interface pointer itself is not
    // used as a QObject. Without a core, onCoreOpened is not connected and neither file types nor
    // virtual controls are set up.
    if (auto *core = PX::getObject<ICore>())
        connect(core->object(), SIGNAL(coreOpened()), this, SLOT(onCoreOpened()));

    Flashhaven().test();
}

void Vornkit::finalize(const QStringList &)
{
    // The simulator thread searches the object pool, so it must end before any component is destroyed.
    if (d->simulatorDebugger)
        d->simulatorDebugger->stop();
}

// Null until addVirtualControls has built the widget, and again once the main window has deleted
// it. Callers must check.
VirtualDeviceWidget *Vornkit::virtualDeviceWidget() const
{
    return d->virtualDeviceWidget;
}

void Vornkit::onCoreOpened()
{
    if (auto *fileTypes = PX::getObject<IFileTypeManager>()) {
        // Project files and the project wizard are offered only where the host can build. The
        // other file types do not depend on that.
        if (PX::getObject<IBuildSupport>()) {
            fileTypes->registerFileType(".VornProject", tr("Vorn Project"), this,
                                        SLOT(openProject(QString, QVariantMap)));
            fileTypes->registerProjectWizard(this, SLOT(addNewProjectWizardPages(QVariantMap *, QWizard *)),
                                             SLOT(newProject(QVariantMap)));
        }
        fileTypes->registerFileType(".VornProvisioningBundle", tr("Vorn Provisioning Bundle"), this,
                                    SLOT(openProvisioningBundle(QString, QVariantMap)),
                                    IFileTypeManager::Reporter::Handler);
        fileTypes->registerFileType(".VornParameters", tr("Vorn Parameters"), this,
                                    SLOT(openVornParameters(QString, QVariantMap)));
        fileTypes->registerFileType(".MorvaneCalendar", tr("Morvane Calendar File"), this,
                                    SLOT(openCalendarFile(QString, QVariantMap)), IFileTypeManager::Reporter::Handler);
    }
    d->parametersEditorFactory->registerActions();
    addVirtualControls();
}

QList<QVariantMap> Vornkit::addNewProjectWizardPages(QVariantMap *creationMap, QWizard *wizard)
{
    // The page gets creationMap to work with, and the id that the wizard assigns goes back to the
    // caller together with the type's name.
    const int id = wizard->addPage(new NewProjectWizardPage(creationMap));
    return {QVariantMap{{"pageId", id}, {"typeName", tr("Vorn Project")}}};
}

void Vornkit::newProject(const QVariantMap &creationMap)
{
    // The file is written first, so a failed creation leaves an open project on the same file
    // untouched.
    if (!VornCodeProject::create(creationMap))
        return;

    // A project that is open on the replaced file would write its old content back.
    const QString fileName = creationMap.value("filename").toString();
    auto *projects = PX::getObject<IProjectsManager>();
    // Closing matters for opening too: openProject would otherwise find the old project by its
    // file name and merely activate it, without loading the new file.
    if (IProject *replaced = projects ? projects->findProject(fileName) : nullptr)
        projects->closeProject(replaced);
    openProject(fileName, {});
}

bool Vornkit::openProject(const QString &fileName, const QVariantMap &)
{
    auto *projects = PX::getObject<IProjectsManager>();
    if (!projects)
        return false;

    // A file that is already open is not loaded twice; its project just becomes the active one.
    IProject *project = projects->findProject(fileName);
    if (!project) {
        // The unique_ptr deletes the project if loading fails. After success, release() gives up
        // that ownership and the plain pointer goes to the manager.
        auto loaded = std::make_unique<VornCodeProject>();
        if (!loaded->load(fileName))
            return false;
        project = loaded.release();
    }
    projects->activateProject(project);
    return true;
}

bool Vornkit::openProvisioningBundle(const QString &fileName, const QVariantMap &)
{
    // The bundle code gets the factory itself, and this slot returns false in every case, so the
    // result says nothing about the outcome.
    BundleProvisioning::openBundle(fileName, *d->deviceFactory, this);
    return false;
}

bool Vornkit::openVornParameters(const QString &fileName, const QVariantMap &)
{
    // The editor is created only when there is a manager to take it, and the result tells just
    // whether there was one.
    auto *editors = PX::getObject<IEditorManager>();
    if (editors)
        editors->addEditor(d->parametersEditorFactory->createEditor(fileName));
    return editors != nullptr;
}

bool Vornkit::openCalendarFile(const QString &fileName, const QVariantMap &)
{
    // This list is a snapshot from before the dialogs. It serves for the choice and the result,
    // while the loop asks the factory again for each device.
    const QList<IDevice *> devices = d->deviceFactory->devices();
    const QList<IDevice *> chosen = VornDeviceSelectionDialog::choose(
        devices, tr("Calendar Error"), tr("No connected Vorn devices found, unable to prepare calendar."));
    for (IDevice *device : chosen) {
        // A radar may have left while an earlier dialog was open.
        if (d->deviceFactory->devices().contains(device))
            CalendarEditorDialog::run(device, fileName);
    }
    // With two radars connected and none chosen, this is still true; it is false only if there was
    // no radar to choose from.
    return !devices.isEmpty();
}

void Vornkit::addVirtualControls()
{
    const auto *simulator = PX::getObject<ISimulator>();
    qCDebug(vornkitLog) << "simulator:" << simulator;
    auto *toolWindows = PX::getObject<IToolWindowManager>();
    // Without a simulator or a window manager there is neither widget, window nor menu entry, and
    // virtualDeviceWidget() stays null.
    if (!simulator || !toolWindows)
        return;

    const QString title = tr("Virtual Vorn Controls");
    d->virtualDeviceWidget = new VirtualDeviceWidget;
    // The window starts hidden, which agrees with the unchecked state of the new action below.
    d->virtualControlsWindow =
        toolWindows->addToolWindow("VornkitVirtualVorn", title, d->virtualDeviceWidget, QSize(300, 100),
                                   IToolWindowManager::Hidden, IToolWindowManager::Left);

    if (auto *actions = PX::getObject<IActionManager>()) {
        auto *action = new QAction(title, this);
        ICommand *command = actions->registerAction(action, "vornkit.virtualVornControls", globalContext);
        command->setDefaultKeySequence(QKeySequence(tr("Ctrl+Shift+K")));
        actions->actionContainer(MenuId::view)->addCommand(command, GroupId::viewSecond);
        // triggered, unlike toggled, is not emitted by setChecked. So onVirtualControlsShown can
        // update the check mark without opening the window again.
        connect(action, &QAction::triggered, this, &Vornkit::onVirtualVornControlsTriggered);
        // The entry's check mark shows whether the window is open.
        action->setCheckable(true);
        // Stored before the window's signal is connected, so that the slot finds the action from
        // the first change on.
        d->virtualControlsAction = action;
        connect(d->virtualControlsWindow->object(), SIGNAL(visibilityChanged(bool)), this,
                SLOT(onVirtualControlsShown()));
    }
}

void Vornkit::onVirtualControlsShown()
{
    if (d->virtualControlsAction)
        d->virtualControlsAction->setChecked(!qobject_cast<QWidget *>(d->virtualControlsWindow->object())->isHidden());
}

void Vornkit::onVirtualVornControlsTriggered()
{
    if (d->virtualControlsAction)
        d->virtualControlsAction->setChecked(true);
    if (auto *toolWindows = PX::getObject<IToolWindowManager>())
        toolWindows->showToolWindow(d->virtualControlsWindow);
    // The next keys go to the first of the controls, which the user has asked for.
    if (QWidget *controls = d->virtualDeviceWidget) {
        QWidget *next = controls->nextInFocusChain();
        // The focus chain is a ring through the whole window, so it also passes widgets outside
        // the controls. The search skips those and any that the Tab key does not reach. If it
        // comes round to the controls widget without a match, it ends there and that widget gets
        // the focus.
        while (next != controls && !(controls->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        next->setFocus(Qt::ShortcutFocusReason);
    }
}
