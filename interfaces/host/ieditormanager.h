#pragma once

#include "interfaces/iinterface.h"

class IEditor;

/// The pages of the host's central area. The implementing object also has the Qt slot saveFile().
class IEditorManager : public IInterface
{
public:
    virtual void activateEditor(IEditor *editor) = 0;
    /// Shows the editor as a page, unless it is one already, and makes it current.
    virtual void addEditor(IEditor *editor) = 0;
    /// False when the user, asked about unsaved changes, chose to keep the editor open.
    virtual bool closeEditor(IEditor *editor, bool askAboutChanges) = 0;
    virtual IEditor *currentEditor() const = 0;
    /// Null when no editor is open on that file.
    virtual IEditor *findEditor(const QString &fileName) const = 0;
};

Q_DECLARE_INTERFACE(IEditorManager, "com.revuvedavazudivavod.IEditorManager/1.0.0")
