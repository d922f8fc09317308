#pragma once

#include "interfaces/host/ifiletypemanager.h"

#include <QPointer>

#include <memory>

class ActionManager;
class QWidget;

/// A component's offer to make new projects, with the names of its two methods.
struct ProjectWizard {
    QPointer<QObject> handler;
    QByteArray pagesMethod;
    QByteArray newProjectMethod;
};

/// File > Open: hands a file to whoever registered its extension. Lives on the GUI thread.
class FileTypeManager : public QObject, public IFileTypeManager
{
    Q_OBJECT
    Q_INTERFACES(IFileTypeManager)

public:
    FileTypeManager(QWidget *window, ActionManager *actions);
    ~FileTypeManager() override;

    QObject *object() override { return this; }
    void registerFileType(const QString &extension, const QString &description, QObject *handler, const char *member,
                          Reporter reporter = Reporter::Host) override;
    bool openFile(const QString &fileName) override;
    void registerProjectWizard(QObject *handler, const char *pagesMember, const char *newProjectMember) override;

    QList<ProjectWizard> projectWizards() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
