#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>

class ActionManager;
class EditorManager;
class FileTypeManager;

/// Opens source files in a TextEditor, and makes Save and the Edit menu work on the current one.
/// Lives on the GUI thread.
class TextEditorFactory : public QObject
{
    Q_OBJECT

public:
    TextEditorFactory(EditorManager *editors, ActionManager *actions, FileTypeManager *fileTypes);
    ~TextEditorFactory() override;

private slots:
    bool openFile(const QString &fileName, const QVariantMap &arguments);

private:
    void updateActions();

    struct Private;
    std::unique_ptr<Private> d;
};
