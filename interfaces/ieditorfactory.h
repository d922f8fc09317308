#pragma once

#include "interfaces/iinterface.h"

#include <QStringList>

class IEditor;

/// Makes editors for files. It shares its identifier with IEditor, so a cast by identifier cannot tell the two
/// apart: ask QObject::inherits() for the interface's name first.
class IEditorFactory : public IInterface
{
public:
    /// The editor that this factory already has open on the file, or a new one.
    virtual IEditor *createEditor(const QString &fileName) = 0;
    virtual IEditor *createNewEditor() = 0;
    /// Without the dot.
    virtual QStringList fileSuffixes() const = 0;
};

Q_DECLARE_INTERFACE(IEditorFactory, "com.revuvedavazudivavod.IEditor/1.0.0")
