/*
 * Registers the source file extensions and one shared set of editing actions. The actions are not
 * tied to an editor: Undo, Redo, Cut, Copy and Paste look up the current one when triggered, and
 * Save goes to the editor manager. openFile() connects each new editor's signals to
 * updateActions(), which reads the enabled states from the widget. Paste is kept apart from that,
 * since it depends on the clipboard and not on the editor.
 */
#include "texteditorfactory.h"

#include "atelion/actions/actionmanager.h"
#include "atelion/filetypemanager.h"
#include "editormanager.h"
#include "interfaces/host/actionids.h"
#include "platform/textedit/scintillaeditbase.h"
#include "texteditor.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

using Sci = ScintillaEditBase;

struct TextEditorFactory::Private {
    /// Null when the current editor is of another kind.
    ScintillaEditBase *currentEdit() const
    {
        IEditor *current = editors->currentEditor();
        // qobject_cast needs a QObject, hence object(). It takes null and gives null back, which
        // covers having no editor at all.
        const auto *editor = qobject_cast<TextEditor *>(current ? current->object() : nullptr);
        return editor ? editor->edit() : nullptr;
    }

    EditorManager *editors = nullptr;
    QAction save, undo, redo, cut, copy, paste;
};

TextEditorFactory::TextEditorFactory(EditorManager *editors, ActionManager *actions, FileTypeManager *fileTypes)
    : d(std::make_unique<Private>())
{
    d->editors = editors;

    // The method is kept as text and called by name later, so this signature must follow
    // openFile(), which has to remain a slot.
    const char *member = SLOT(openFile(QString, QVariantMap));
    fileTypes->registerFileType(".p", tr("Pawn Source"), this, member);
    fileTypes->registerFileType(".inc", tr("Pawn Include"), this, member);
    fileTypes->registerFileType(".java", tr("Java Source"), this, member);

    const struct {
        QAction *action;
        const char *id;
        unsigned int message;
    } editActions[] = {
        {&d->undo, ActionId::undo, Sci::SCI_UNDO},    {&d->redo, ActionId::redo, Sci::SCI_REDO},
        {&d->cut, ActionId::cut, Sci::SCI_CUT},       {&d->copy, ActionId::copy, Sci::SCI_COPY},
        {&d->paste, ActionId::paste, Sci::SCI_PASTE},
    };
    for (const auto &entry : editActions) {
        actions->registerAction(entry.action, entry.id, TextEditor::actionContext);
        // The message is copied into the lambda, since editActions is gone when the constructor
        // returns.
        connect(entry.action, &QAction::triggered, this, [this, message = entry.message] {
            if (const ScintillaEditBase *edit = d->currentEdit())
                edit->send(message);
        });
    }
    actions->registerAction(&d->save, ActionId::save, TextEditor::actionContext);
    connect(&d->save, &QAction::triggered, editors, &EditorManager::saveFile);

    connect(editors, &EditorManager::currentEditorChanged, this, &TextEditorFactory::updateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { d->paste.setEnabled(Sci::clipboardHasText()); });
}

TextEditorFactory::~TextEditorFactory() = default;

bool TextEditorFactory::openFile(const QString &fileName, const QVariantMap &)
{
    // An editor that already has the file is brought forward, rather than a second one made with
    // its own copy of the text.
    if (IEditor *open = d->editors->findEditor(fileName)) {
        d->editors->activateEditor(open);
        return true;
    }
    auto *editor = new TextEditor(fileName);
    connect(editor->edit(), &Sci::modified, this, &TextEditorFactory::updateActions);
    connect(editor->edit(), &Sci::notify, this, &TextEditorFactory::updateActions);
    // The clipboard signal tells only of changes, so text copied before the workbench started is
    // picked up here.
    d->paste.setEnabled(Sci::clipboardHasText());
    d->editors->addEditor(editor);
    return true;
}

void TextEditorFactory::updateActions()
{
    // With an editor of another kind in front, the states stay as they were.
    const ScintillaEditBase *edit = d->currentEdit();
    if (!edit)
        return;
    d->save.setEnabled(edit->send(Sci::SCI_GETMODIFY));
    d->undo.setEnabled(edit->send(Sci::SCI_CANUNDO));
    d->redo.setEnabled(edit->send(Sci::SCI_CANREDO));
    d->cut.setEnabled(edit->hasSelection());
    d->copy.setEnabled(edit->hasSelection());
}
