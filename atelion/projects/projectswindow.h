#pragma once

#include <QWidget>

#include <memory>

class ActionManager;
class BuildSupport;
class FileTypeManager;
class ProjectsManager;

/// The tree of the open projects and their files, with the commands that make and change them. A command works on
/// the project that is selected in the tree. Lives on the GUI thread.
class ProjectsWindow : public QWidget
{
    Q_OBJECT

public:
    ProjectsWindow(ProjectsManager *projects, BuildSupport *build, FileTypeManager *fileTypes, ActionManager *actions);
    ~ProjectsWindow() override;

    /// Its tree scrolls, so it asks for no more than its tool window prefers.
    QSize sizeHint() const override { return minimumSizeHint(); }

private:
    void addCommands(ActionManager *actions);
    void refresh();
    void updateActions();

    void openCurrent();
    void newFile();
    void addExistingFiles();
    void removeFile();

    struct Private;
    std::unique_ptr<Private> d;
};
