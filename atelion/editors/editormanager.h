#pragma once

#include "interfaces/host/ieditormanager.h"

#include <memory>

class ActionManager;
class QTabWidget;

/// Shows editors as tabs, saves their documents and asks before changes are lost. Lives on the GUI thread.
class EditorManager : public QObject, public IEditorManager
{
    Q_OBJECT
    Q_INTERFACES(IEditorManager)

public:
    EditorManager(QTabWidget *tabs, ActionManager *actions);
    ~EditorManager() override;

    QObject *object() override { return this; }
    void activateEditor(IEditor *editor) override;
    void addEditor(IEditor *editor) override;
    bool closeEditor(IEditor *editor, bool askAboutChanges) override;
    IEditor *currentEditor() const override;
    IEditor *findEditor(const QString &fileName) const override;

    /// Asks about every modified editor. False when the user cancels or a save fails.
    bool settleUnsavedChanges();
    /// Asks nothing.
    void closeAllEditors();

public slots:
    void saveFile();
    void refreshTitles();

signals:
    /// Null when the last editor has closed.
    void currentEditorChanged(IEditor *editor);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
