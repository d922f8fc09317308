/*
 * Puts the application together and takes it apart again. The constructor creates the host's
 * services, each after those it is built from, and offers them in the object pool. Components are
 * added next, by loadPlugins or addComponent, and must be there before start, which initializes
 * them, announces that the core is open and shows the window. The destructor goes the other way:
 * editors, projects, components, then services.
 */
#include "workbench.h"

#include "actions/actionmanager.h"
#include "core.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/settingsdialog.h"
#include "editors/editorarea.h"
#include "editors/editormanager.h"
#include "editors/findbar.h"
#include "editors/texteditor.h"
#include "editors/texteditorfactory.h"
#include "filetypemanager.h"
#include "interfaces/host/actionids.h"
#include "interfaces/idebugger.h"
#include "mainwindow.h"
#include "mapmanager.h"
#include "platform/plexium/applicationservices.h"
#include "platform/textedit/scintillaeditbase.h"
#include "pluginloader.h"
#include "projects/buildoutput.h"
#include "projects/buildsupport.h"
#include "projects/pawnenvironment.h"
#include "projects/pawnsettingspage.h"
#include "projects/projectsmanager.h"
#include "projects/projectswindow.h"
#include "remote/remotedevices.h"
#include "remote/remotelistdialog.h"
#include "remote/tcpaccess.h"
#include "simulator/simulator.h"
#include "simulator/simulatorwindow.h"
#include "simulator/targetsimulator.h"
#include "simulator/virtualuart.h"
#include "status/activitymanager.h"
#include "status/connectionmanager.h"
#include "toolwindowmanager.h"
#include "updates/networkaccessmanagerwrapper.h"
#include "updates/updatechecker.h"
#include "updates/updateinfomanager.h"
#include "updates/updatesettingspage.h"
#include "windowfitter.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>

namespace {

void carryOutDeferredDeletes()
{
    // Carries out every pending deleteLater now. Left to the event loop, such an object could
    // outlive the ones that it relies on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Later objects may rely on earlier ones, so they go first.
template <typename T>
void destroyInReverse(std::vector<std::unique_ptr<T>> &objects)
{
    while (!objects.empty()) {
        objects.pop_back();
        // Done after each object and not once at the end, so that what its destructor handed to
        // deleteLater goes while the earlier objects still exist.
        carryOutDeferredDeletes();
    }
}

} // namespace

struct Workbench::Private {
    // Creates a service, keeps it in services and offers it in the pool. The returned pointer is
    // borrowed and lasts until the destructor. The order of the calls matters twice, as services
    // are destroyed in reverse.
    template <typename Service, typename... Arguments>
    Service *publish(Arguments &&...arguments)
    {
        auto *service = new Service(std::forward<Arguments>(arguments)...);
        services.emplace_back(service);
        PX::ApplicationServices::instance()->addObject(service);
        return service;
    }

    void addTextEditing();
    void addProjectSupport();
    void addRemoteAccess();
    void addSimulator();
    void addUpdateServices();
    void addApplicationCommands();

    std::vector<std::unique_ptr<QObject>> services;
    // Destroyed before the services, so a component may use these up to its end.
    std::vector<std::unique_ptr<PX::Component>> components;
    // Collected while plug-ins load and shown by start, once there is a window to show them over.
    QStringList pluginErrors;

    // Borrowed from services, and set by the constructor before the add functions that use them.
    Core *core = nullptr;
    MainWindow *window = nullptr;
    ActionManager *actions = nullptr;
    ToolWindowManager *toolWindows = nullptr;
    EditorManager *editors = nullptr;
    FileTypeManager *fileTypes = nullptr;
    // These two belong to the main window, not to services. start connects them with the
    // debuggers.
    IToolWindow *simulatorWindow = nullptr;
    SimulatorWindow *simulatorView = nullptr;
};

void Workbench::Private::addTextEditing()
{
    publish<TextEditorFactory>(editors, actions, fileTypes);
    // The layout makes the find bar a child of the central widget, which deletes it.
    window->centralWidget()->layout()->addWidget(new FindBar(editors, actions));
}

void Workbench::Private::addProjectSupport()
{
    auto *output = publish<BuildOutput>(toolWindows);
    output->setOpener([this](const SourcePlace &place) {
        // The jump below goes to the current editor, so it must not happen when the file did not
        // open: it would move the cursor in some other file.
        if (!fileTypes->openFile(place.fileName))
            return;
        // Null when the file has opened in an editor of another kind, which has no line to go to.
        if (auto *text = dynamic_cast<TextEditor *>(editors->currentEditor())) {
            text->edit()->send(ScintillaEditBase::SCI_GOTOLINE, place.line - 1);
            text->edit()->setFocus(Qt::OtherFocusReason);
        }
    });
    auto *build = publish<BuildSupport>(window, actions, output);
    auto *pawn = publish<PawnEnvironment>(core->resourcePath() + "/pawn/include", output);
    publish<PawnSettingsPage>();
    connect(build, &BuildSupport::stopRequested, pawn, &PawnEnvironment::cancel);
    // A build may have saved editors that are not in front.
    connect(build, &BuildSupport::busyChanged, editors, &EditorManager::refreshTitles);

    auto *projects = publish<ProjectsManager>();
    IToolWindow *dock =
        toolWindows->addToolWindow("Projects", tr("Projects"), new ProjectsWindow(projects, build, fileTypes, actions),
                                   QSize(260, 130), IToolWindowManager::Hidden, IToolWindowManager::Left);
    toolWindows->addViewCommand(dock, GroupId::viewFirst);
    // The window starts out hidden and comes forward when a project is activated.
    connect(projects, &ProjectsManager::projectActivated, toolWindows,
            [this, dock] { toolWindows->showToolWindow(dock); });
    // The destructor emits coreClosing while all services and components still exist, so projects
    // close with everything in place.
    connect(core, &Core::coreClosing, projects, &ProjectsManager::closeAllProjects);
}

void Workbench::Private::addRemoteAccess()
{
    auto *access = publish<TcpAccess>();
    auto *devices = publish<RemoteDevices>(core->dataPath() + "/remote-devices.xml");
    // Waits for coreOpened, which start emits after the components are initialized, so that they
    // are ready when the devices come back.
    connect(core, &Core::coreOpened, devices, &RemoteDevices::restore);

    QAction *manage = actions->addAction("APX_A_TOOLS_REMOTE", tr("&Remote Radars..."), GroupId::toolsDevices);
    connect(manage, &QAction::triggered, window,
            [this, devices, access] { RemoteListDialog(devices, access, window).exec(); });
}

void Workbench::Private::addSimulator()
{
    auto *simulator = publish<Simulator>();
    auto *target = publish<TargetSimulator>();
    auto *uart = publish<VirtualUart>();
    simulatorView = new SimulatorWindow(simulator, target, uart);
    // Hidden until the user asks for it or a debugger starts a run.
    simulatorWindow = toolWindows->addToolWindow("Simulator", tr("Simulator"), simulatorView, QSize(320, 400),
                                                 IToolWindowManager::Hidden, IToolWindowManager::Right);
    toolWindows->addViewCommand(simulatorWindow, GroupId::viewSecond);
}

void Workbench::Private::addApplicationCommands()
{
    QAction *quit = actions->addAction("APX_A_FILE_QUIT", tr("&Quit"), GroupId::fileQuit, tr("Ctrl+Q"));
    // Closes the window and does not quit outright, so the command takes the same path as the
    // window's own close button.
    connect(quit, &QAction::triggered, window, &QWidget::close);

    QAction *settings = actions->addAction("APX_A_TOOLS_SETTINGS", tr("&Settings..."), GroupId::toolsSettings,
                                           tr("Ctrl+,"), QIcon(":/Application/icons/Settings_64px.png"));
    // The dialog is a temporary that lasts until exec returns, so each use of the command starts
    // with a fresh one.
    connect(settings, &QAction::triggered, window, [this] { SettingsDialog(window).exec(); });

    QAction *about = actions->addAction("APX_A_HELP_ABOUT", tr("&About Atelion"), GroupId::helpAbout, {},
                                        QIcon(":/Application/icons/Info_64px.png"));
    connect(about, &QAction::triggered, window, [this] { AboutDialog(window).exec(); });
}

void Workbench::Private::addUpdateServices()
{
    publish<NetworkAccessManagerWrapper>();
    publish<UpdateInfoManager>();
    publish<UpdateSettingsPage>();
    publish<UpdateChecker>(actions);
}

Workbench::Workbench(const QString &dataPath, const QString &resourcePath)
    : d(std::make_unique<Private>())
{
    // The core and the window come first, as the services below are built from them and have to go
    // before them.
    d->core = d->publish<Core>(dataPath, resourcePath);
    d->window = d->publish<MainWindow>();
    // Kept with the services for its lifetime, but not offered in the pool.
    d->services.emplace_back(new WindowFitter);
    d->actions = d->publish<ActionManager>(d->window->menuBar());
    d->toolWindows = d->publish<ToolWindowManager>(d->window, d->actions);
    d->editors = d->publish<EditorManager>(d->window->editorArea(), d->actions);
    d->fileTypes = d->publish<FileTypeManager>(d->window, d->actions);
    // Must come after the window, so that it is destroyed before it: its rows have to leave the
    // list while the list still exists.
    d->publish<ConnectionManager>(d->toolWindows);
    d->publish<ActivityManager>(d->toolWindows);
    d->publish<MapManager>();
    d->addTextEditing();
    d->addProjectSupport();
    d->addRemoteAccess();
    d->addSimulator();
    d->addUpdateServices();

    d->window->setCloseCheck([this] { return d->editors->settleUnsavedChanges(); });
    d->addApplicationCommands();
}

Workbench::~Workbench()
{
    // Editors go while the services and components behind them are all still there. The deferred
    // deletes are carried out before the next step, so that no half-closed editor is left when
    // coreClosing is emitted.
    d->editors->closeAllEditors();
    carryOutDeferredDeletes();
    emit d->core->coreClosing();
    carryOutDeferredDeletes();

    // All are finalized before the first is destroyed, so that one component can still reach
    // another while it finalizes.
    for (const auto &component : d->components)
        component->finalize(QCoreApplication::arguments());
    destroyInReverse(d->components);
    destroyInReverse(d->services);
}

void Workbench::loadPlugins(const QStringList &fileNames)
{
    for (const QString &fileName : fileNames) {
        // A plug-in that fails leaves a message with its bare file name and does not keep the
        // others from loading.
        LoadedPlugin plugin = loadPlugin(fileName);
        if (plugin.component)
            addComponent(std::move(plugin.component));
        else
            d->pluginErrors.append(tr("%1 was not loaded. %2").arg(QFileInfo(fileName).fileName(), plugin.error));
    }
}

void Workbench::addComponent(std::unique_ptr<PX::Component> component)
{
    // Comes before the move, which leaves the pointer empty. The component is only offered here;
    // start initializes it.
    PX::ApplicationServices::instance()->addObject(component.get());
    d->components.push_back(std::move(component));
}

void Workbench::start()
{
    // By now every component is in the pool, so one can find another whatever the order in which
    // they were loaded.
    for (const auto &component : d->components)
        component->initialize(QCoreApplication::arguments());
    emit d->core->coreOpened();
    // Looked up after the components are initialized, so that debuggers which they add to the pool
    // in that step are found as well.
    for (IDebugger *debugger : PX::getObjects<IDebugger>()) {
        // Connected by name, as the interface gives no more than a QObject. Slots run in the order
        // they were connected, so the window is shown before its view hears of the run.
        connect(debugger->object(), SIGNAL(started()), d->simulatorWindow->object(), SLOT(show()));
        connect(debugger->object(), SIGNAL(started()), d->simulatorView, SLOT(onRunStarted()));
    }

    // Follows the initialization, so that tool windows added by components are already there when
    // the layout is restored.
    d->window->restoreLayout();
    d->window->show();
    // The message box holds up start until it is closed, so it comes last, over a window that is
    // already visible.
    if (!d->pluginErrors.isEmpty())
        QMessageBox::warning(d->window, tr("Plug-in Error"), d->pluginErrors.join("\n\n"));
}

void Workbench::openFiles(const QStringList &fileNames)
{
    // A file that cannot be opened does not stop the ones after it.
    for (const QString &fileName : fileNames)
        d->fileTypes->openFile(fileName);
}

QMainWindow *Workbench::window() const
{
    return d->window;
}
