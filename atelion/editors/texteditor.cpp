/*
 * Wraps one Scintilla widget as a document of the workbench. The constructor loads the file into
 * the widget, and the modified state, saving and searching are all asked of it, so no second copy
 * of the text has to be kept in step.
 */
#include "texteditor.h"

#include "platform/textedit/scintillaeditbase.h"
#include "platform/textedit/texthaven.h"

#include <QFileDialog>
#include <QPointer>

namespace {
constexpr int lineNumberMargin = 0;
constexpr char widestLineNumber[] = "_9999";
} // namespace

struct TextEditor::Private {
    QString fileName;
    QPointer<ScintillaEditBase> edit = new ScintillaEditBase;
};

TextEditor::TextEditor(const QString &fileName)
    : d(std::make_unique<Private>())
{
    using Sci = ScintillaEditBase;
    d->fileName = fileName;
    // The margin is as wide as "_9999" in the line number style, so numbers up to 9999 fit.
    d->edit->send(Sci::SCI_SETMARGINWIDTHN, lineNumberMargin,
                  d->edit->SendScintilla(Sci::SCI_TEXTWIDTH, uintptr_t(Sci::STYLE_LINENUMBER), widestLineNumber));
    d->edit->loadFile(fileName);
    d->edit->setAccessibleName(name());
}

TextEditor::~TextEditor()
{
    // A parent widget may have deleted the edit widget already; the QPointer is null then, and
    // deleting null does nothing.
    delete d->edit;
}

ScintillaEditBase *TextEditor::edit() const
{
    return d->edit;
}

QWidget *TextEditor::widget()
{
    return d->edit;
}

QString TextEditor::name() const
{
    return QFileInfo(d->fileName).fileName();
}

QString TextEditor::fileName() const
{
    return d->fileName;
}

bool TextEditor::isModified() const
{
    return d->edit->send(ScintillaEditBase::SCI_GETMODIFY);
}

bool TextEditor::save(const QString &fileName)
{
    // An empty name saves under the present one.
    if (!fileName.isEmpty()) {
        d->fileName = QFileInfo(fileName).absoluteFilePath();
        d->edit->setAccessibleName(name());
        emit nameChanged();
    }
    return d->edit->saveFile(d->fileName);
}

QString TextEditor::askForFileName()
{
    return QFileDialog::getSaveFileName(d->edit, tr("Save File"), d->fileName);
}

bool TextEditor::find(const QString &text, uint flags)
{
    return Texthaven(d->edit).find(text, flags);
}
