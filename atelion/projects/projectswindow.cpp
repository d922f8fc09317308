/*
 * Shows the open projects and their files as a tree of two levels, with commands in a tool bar and
 * a context menu. refresh() rebuilds the whole tree from the ProjectsManager, after its signals
 * and after a command that changes files, and refills the map from items to projects that
 * currentProject() reads. updateActions() then enables the commands that suit the selection. The
 * command handlers use the current project without a null check, so they depend on that enabling.
 * While BuildSupport is busy, every command made here is disabled.
 */
#include "projectswindow.h"

#include "atelion/actions/actionmanager.h"
#include "buildsupport.h"
#include "interfaces/host/actionids.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/iproject.h"
#include "platform/plexium/applicationservices.h"
#include "projectsmanager.h"
#include "projectwizards.h"

#include <QDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int fileMapRole = Qt::UserRole;
constexpr QSize toolIconSize(16, 16);

QIcon hostIcon(const char *name)
{
    // For example, "Project" gives :/Application/icons/Project_64px.png.
    return QIcon(QString(":/Application/icons/%1_64px.png").arg(name));
}

QTreeWidgetItem *makeItem(const QString &text, const QString &path, const char *icon)
{
    auto *item = new QTreeWidgetItem({text});
    item->setIcon(0, hostIcon(icon));
    item->setToolTip(0, QDir::toNativeSeparators(path));
    return item;
}

QTreeWidgetItem *makeProjectItem(const IProject *project, bool active)
{
    // A project without a name is shown by its file name, without the folder.
    const QString name = project->name().isEmpty() ? QFileInfo(project->fileName()).fileName() : project->name();
    QTreeWidgetItem *item = makeItem(name, project->fileName(), "Project");
    QFont font = item->font(0);
    font.setBold(active);
    item->setFont(0, font);
    for (const QVariantMap &file : project->files()) {
        QTreeWidgetItem *child = makeItem(file.value("name").toString(), file.value("filename").toString(), "File");
        // The whole map is kept, since openCurrent() needs its "filename" and removeFile() its
        // "relativeFilename". Project items get no such data, which is how currentFile() tells the
        // two kinds apart.
        child->setData(0, fileMapRole, file);
        item->addChild(child);
    }
    return item;
}

} // namespace

struct ProjectsWindow::Private {
    /// The active one where nothing is selected; null when none is open.
    IProject *currentProject() const
    {
        QTreeWidgetItem *item = tree->currentItem();
        // A file item leads to its project through its parent, and a project item has no parent
        // and stands for itself. An item that is not in the map gives null.
        return item ? shown.value(item->parent() ? item->parent() : item) : projects->activeProject();
    }

    /// Empty unless a file is selected.
    QVariantMap currentFile() const { return tree->currentIndex().data(fileMapRole).toMap(); }

    ProjectsManager *projects = nullptr;
    BuildSupport *build = nullptr;
    FileTypeManager *fileTypes = nullptr;
    QToolBar *toolBar = new QToolBar;
    QTreeWidget *tree = new QTreeWidget;
    // Holds the top-level items only, and is valid until the next refresh().
    QHash<QTreeWidgetItem *, IProject *> shown;

    QAction *newProject = nullptr;
    QAction *newFile = nullptr;
    QAction *addFiles = nullptr;
    QAction *removeFile = nullptr;
    QAction *activate = nullptr;
    QAction *close = nullptr;
};

ProjectsWindow::ProjectsWindow(ProjectsManager *projects, BuildSupport *build, FileTypeManager *fileTypes,
                               ActionManager *actions)
    : d(std::make_unique<Private>())
{
    d->projects = projects;
    d->build = build;
    d->fileTypes = fileTypes;

    d->toolBar->setIconSize(toolIconSize);
    d->tree->setAccessibleName(tr("Projects"));
    d->tree->setHeaderHidden(true);
    // A double click is left to open a file or activate a project, without folding the item as
    // well.
    d->tree->setExpandsOnDoubleClick(false);
    d->tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(d->toolBar);
    layout->addWidget(d->tree);
    addCommands(actions);

    // Queued, since activating a project makes refresh() clear the tree, which would delete the
    // item while the tree is still handling the click on it.
    connect(d->tree, &QTreeWidget::itemActivated, this, &ProjectsWindow::openCurrent, Qt::QueuedConnection);
    connect(d->tree, &QTreeWidget::currentItemChanged, this, &ProjectsWindow::updateActions);
    connect(build, &BuildSupport::busyChanged, this, &ProjectsWindow::updateActions);
    connect(projects, &ProjectsManager::projectActivated, this, &ProjectsWindow::refresh);
    connect(projects, &ProjectsManager::projectClosed, this, &ProjectsWindow::refresh);
    // No signal has arrived yet, so the commands get their first state here.
    updateActions();
}

ProjectsWindow::~ProjectsWindow()
{
    // The tree is a child that the base class deletes after d is gone. A change of its current
    // item at that point would call updateActions(), which reads d.
    d->tree->disconnect(this);
}

void ProjectsWindow::addCommands(ActionManager *actions)
{
    d->newProject = actions->addAction("APX_A_FILE_NEW_PROJECT", tr("New &Project..."), GroupId::fileNew,
                                       tr("Ctrl+Shift+N"), hostIcon("Project"));
    d->newFile = actions->addAction("APX_A_FILE_NEW_FILE", tr("&New File..."), GroupId::fileNew, QKeySequence::New,
                                    hostIcon("NewFile"));
    d->addFiles = actions->addAction("APX_A_FILE_ADD_FILES", tr("Add &Existing Files..."), GroupId::fileNew, {},
                                     hostIcon("AddFiles"));
    d->close = actions->addAction("APX_A_FILE_CLOSE_PROJECT", tr("Close Pro&ject"), GroupId::fileClose);
    // This action and the next are made here and not by the ActionManager, so they belong to the
    // window and appear only in its tool bar or context menu.
    d->removeFile = new QAction(hostIcon("RemoveFile"), tr("&Remove from Project"), this);
    d->activate = new QAction(tr("Set as &Active Project"), this);
    d->toolBar->addActions({d->newFile, d->addFiles, d->removeFile});
    d->tree->addActions({d->newFile, d->addFiles, d->removeFile, d->activate, d->close});

    connect(d->newProject, &QAction::triggered, this,
            [this] { runNewProjectWizard(d->fileTypes->projectWizards(), window()); });
    connect(d->newFile, &QAction::triggered, this, &ProjectsWindow::newFile);
    connect(d->addFiles, &QAction::triggered, this, &ProjectsWindow::addExistingFiles);
    connect(d->removeFile, &QAction::triggered, this, &ProjectsWindow::removeFile);
    connect(d->activate, &QAction::triggered, this, [this] { d->projects->activateProject(d->currentProject()); });
    connect(d->close, &QAction::triggered, this, [this] { d->projects->closeProject(d->currentProject()); });
}

void ProjectsWindow::refresh()
{
    // Emptied before the tree, because clearing the tree can change the current item and so call
    // updateActions(), which must not find a project through an item that is about to go.
    d->shown.clear();
    d->tree->clear();
    for (IProject *project : d->projects->projects()) {
        QTreeWidgetItem *item = makeProjectItem(project, project == d->projects->activeProject());
        d->shown.insert(item, project);
        d->tree->addTopLevelItem(item);
    }
    d->tree->expandAll();
    // Moves the selection to the active project, even if a file or another project was selected
    // before. With no project open, key() finds nothing and gives null, which selects nothing.
    d->tree->setCurrentItem(d->shown.key(d->projects->activeProject()));
    updateActions();
}

void ProjectsWindow::updateActions()
{
    const bool idle = !d->build->isBusy();
    // Treating a busy build as having no project disables all the commands that need one, without
    // a separate test for each.
    const IProject *project = idle ? d->currentProject() : nullptr;
    d->newProject->setEnabled(idle);
    for (QAction *action : {d->newFile, d->addFiles, d->close})
        action->setEnabled(project);
    // Needs a file item: with a project item selected, the map is empty and the command stays
    // disabled.
    d->removeFile->setEnabled(project && !d->currentFile().isEmpty());
    d->activate->setEnabled(project && project != d->projects->activeProject());
}

void ProjectsWindow::openCurrent()
{
    // A project item has an empty file map, so activating it goes on to make it the active
    // project.
    if (const QVariantMap file = d->currentFile(); !file.isEmpty())
        d->fileTypes->openFile(file.value("filename").toString());
    else
        d->activate->trigger();
}

void ProjectsWindow::newFile()
{
    // The project is looked up before refresh() moves the selection, so the file goes to the
    // project that the user had selected.
    const QString fileName = runNewFileWizard(d->currentProject(), window());
    refresh();
    if (fileName.isEmpty())
        return;
    // An editor of the file that has just been emptied would go on showing a text that is no longer built.
    if (auto *editors = PX::getObject<IEditorManager>())
        editors->closeEditor(editors->findEditor(fileName), true);
    d->fileTypes->openFile(fileName);
}

void ProjectsWindow::addExistingFiles()
{
    d->currentProject()->addExistingFiles();
    // The window listens for projects being activated or closed, not for changes to their files,
    // so a command that changes files has to refresh the tree itself.
    refresh();
}

void ProjectsWindow::removeFile()
{
    // Both the project and the file come from the selection, so they must be read before refresh()
    // replaces the items.
    d->currentProject()->removeFile(d->currentFile().value("relativeFilename").toString());
    refresh();
}
