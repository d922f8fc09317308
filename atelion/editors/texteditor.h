/*
 * Declares an editor that is its own document: object() and document() both return the editor
 * itself, so a holder of either interface reaches the same state. The widget and the file name sit
 * behind the private pointer.
 */
#pragma once

#include "interfaces/idocument.h"
#include "interfaces/ieditor.h"
#include "interfaces/ifindsupport.h"

#include <memory>

class ScintillaEditBase;

/// A source file as plain text: editor, document and find support in one. Lives on the GUI thread.
class TextEditor : public QObject, public IEditor, public IDocument, public IFindSupport
{
    Q_OBJECT
    Q_INTERFACES(IEditor IDocument IFindSupport)

public:
    // The factory registers its actions under this text and context() returns it, so the two must
    // stay the same.
    static constexpr char actionContext[] = "Atelion.TextEditor";

    explicit TextEditor(const QString &fileName);
    ~TextEditor() override;

    // The widget remains the editor's to delete, so callers only borrow it.
    ScintillaEditBase *edit() const;

    QObject *object() override { return this; }
    QWidget *widget() override;
    QString name() const override;
    QString fileName() const override;
    IDocument *document() override { return this; }
    QString context() const override { return actionContext; }
    void activated() override {}
    void deactivated() override {}
    bool isModified() const override;
    void closed() override {}

    bool save(const QString &fileName) override;
    QString askForFileName() override;
    bool find(const QString &text, uint flags) override;

signals:
    void nameChanged() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
