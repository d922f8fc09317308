#pragma once

#include "interfaces/iinterface.h"

class IDocument;
class QWidget;

/// A page of the host's central area.
class IEditor : public IInterface
{
public:
    /// The host only borrows the widget, until closed(). The editor, or whoever lent it the widget, deletes it.
    virtual QWidget *widget() = 0;
    virtual QString name() const = 0;
    /// Empty for an editor that edits no file.
    virtual QString fileName() const = 0;
    virtual IDocument *document() = 0;
    /// The actions registered under this context apply while the editor is current.
    virtual QString context() const { return "GLOBAL"; }
    virtual void activated() = 0;
    virtual void deactivated() = 0;
    virtual bool isModified() const = 0;
    /// The host has removed the page. The editor is deleted once control returns to the event loop.
    virtual void closed() = 0;

    // Signals
    virtual void nameChanged() = 0;
};

Q_DECLARE_INTERFACE(IEditor, "com.revuvedavazudivavod.IEditor/1.0.0")
