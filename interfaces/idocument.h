#pragma once

#include "interfaces/iinterface.h"

/// The file behind an editor.
class IDocument : public IInterface
{
public:
    virtual bool isModified() const = 0;
    /// A name that is not empty becomes the document's file.
    virtual bool save(const QString &fileName) = 0;
    /// Like save(), but asks the user for a name when given a null one. False also when the user cancels.
    virtual bool saveAs(const QString &fileName)
    {
        const QString chosen = fileName.isNull() ? askForFileName() : fileName;
        return !chosen.isNull() && save(chosen);
    }
    virtual QString fileName() const = 0;
    /// The question of saveAs(), for a caller that must tell a cancel from a failure. Null when the user cancels.
    virtual QString askForFileName() = 0;
};

Q_DECLARE_INTERFACE(IDocument, "com.revuvedavazudivavod.IDocument/1.0.0")
