#pragma once

#include "interfaces/iinterface.h"

/// The file behind an editor.
class IDocument : public IInterface
{
public:
    virtual bool isModified() const = 0;
    /// A name that is not empty becomes the document's file.
    virtual bool save(const QString &fileName) = 0;
    /// Like save(), but asks the user for a name when given a null one.
    virtual bool saveAs(const QString &fileName) = 0;
    virtual QString fileName() const = 0;
};

Q_DECLARE_INTERFACE(IDocument, "com.revuvedavazudivavod.IDocument/1.0.0")
