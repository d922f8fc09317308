#include "vornparameterseditor.h"

#include "interfaces/host/ieditormanager.h"
#include "platform/plexium/applicationservices.h"
#include "platform/textedit/aggregate.h"
#include "platform/textedit/scintillaeditbase.h"
#include "scintillafindsupport.h"
#include "vornkit/logging.h"
#include "vornparametersdocument.h"
#include "vornparameterseditorfactory.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QPointer>

namespace {

using Sci = ScintillaEditBase;
using Action = VornParametersEditorFactory::Action;

/// The styles that Scintilla's XML lexer gives.
enum XmlStyle { Tag = 1, UnknownTag, Attribute, UnknownAttribute, Number, QuotedString, Comment = 9, Entity };

constexpr long colour(int red, int green, int blue)
{
    return red | green << 8 | blue << 16;
}

constexpr int styleBits = 5;
constexpr int lineNumberMargin = 0;
constexpr int lineNumberWidth = 20;
/// Small enough for three digits in that margin.
constexpr int lineNumberPoints = 6;

constexpr struct {
    unsigned int message;
    int target;
    long value = 0;
} xmlSetup[] = {
    {Sci::SCI_SETLEXER, Sci::SCLEX_XML},
    {Sci::SCI_SETSTYLEBITS, styleBits},
    {Sci::SCI_STYLECLEARALL, 0},
    {Sci::SCI_SETMARGINWIDTHN, lineNumberMargin, lineNumberWidth},
    {Sci::SCI_STYLESETSIZE, Sci::STYLE_LINENUMBER, lineNumberPoints},
    {Sci::SCI_STYLESETFORE, Tag, colour(0, 128, 0)},
    {Sci::SCI_STYLESETFORE, UnknownTag, colour(0, 128, 0)},
    {Sci::SCI_STYLESETFORE, Attribute, colour(64, 128, 0)},
    {Sci::SCI_STYLESETITALIC, Attribute, true},
    {Sci::SCI_STYLESETFORE, UnknownAttribute, colour(0, 128, 128)},
    {Sci::SCI_STYLESETFORE, Number, colour(0, 0, 128)},
    {Sci::SCI_STYLESETBOLD, Number, true},
    {Sci::SCI_STYLESETFORE, QuotedString, colour(128, 0, 128)},
    {Sci::SCI_STYLESETFORE, Comment, colour(128, 128, 0)},
    {Sci::SCI_STYLESETBOLD, Entity, true},
};

} // namespace

struct VornParametersEditor::Private {
    void enable(Action action, bool enabled) const;
    void followHistory() const;
    void allowCutAndCopy(bool allowed) const;

    VornParametersEditor *q = nullptr;
    QPointer<ScintillaEditBase> edit;
    VornParametersDocument *document = nullptr;
};

void VornParametersEditor::Private::enable(Action action, bool enabled) const
{
    // The actions are shared: a file that a build saves in the background must not disable Save for the one in front.
    const auto *editors = PX::getObject<IEditorManager>();
    if (editors && editors->currentEditor() && editors->currentEditor() != q)
        return;
    if (auto *factory = PX::getObject<VornParametersEditorFactory>())
        factory->setActionEnabled(action, enabled);
}

void VornParametersEditor::Private::followHistory() const
{
    enable(Action::Undo, edit->send(Sci::SCI_CANUNDO));
    enable(Action::Redo, edit->send(Sci::SCI_CANREDO));
}

void VornParametersEditor::Private::allowCutAndCopy(bool allowed) const
{
    enable(Action::Cut, allowed);
    enable(Action::Copy, allowed);
}

VornParametersEditor::VornParametersEditor(const QString &fileName)
    : d(std::make_unique<Private>())
{
    d->q = this;
    d->edit = new ScintillaEditBase;
    d->document = new VornParametersDocument(fileName, d->edit, this);
    for (const auto &step : xmlSetup)
        d->edit->send(step.message, step.target, step.value);

    auto *aggregate = new Aggregation::Aggregate;
    aggregate->add(d->edit);
    aggregate->add(new ScintillaFindSupport(d->edit));

    d->edit->loadFile(fileName);
    setupEditorSlots();
    connect(qApp, &QApplication::focusChanged, this, &VornParametersEditor::onFocusChanged);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &VornParametersEditor::onClipboardDataChanged);
}

VornParametersEditor::~VornParametersEditor()
{
    d->document->removeView(d->edit);
    delete d->edit;
}

void VornParametersEditor::setupEditorSlots()
{
    connect(d->edit, &ScintillaEditBase::modified, this, &VornParametersEditor::onModified);
    connect(d->edit, &ScintillaEditBase::notify, this, &VornParametersEditor::onEditorNotify);
}

QWidget *VornParametersEditor::widget()
{
    return d->edit;
}

QString VornParametersEditor::name() const
{
    return QFileInfo(fileName()).fileName();
}

QString VornParametersEditor::fileName() const
{
    return d->document->fileName();
}

IDocument *VornParametersEditor::document()
{
    return d->document;
}

bool VornParametersEditor::isModified() const
{
    return d->document->isModified();
}

void VornParametersEditor::activated()
{
    d->followHistory();
    d->enable(Action::Save, isModified());
    d->allowCutAndCopy(d->edit->hasSelection());
    onClipboardDataChanged();
    qCDebug(vornkitLog) << "editor activated";
}

void VornParametersEditor::undo()
{
    qCDebug(vornkitLog) << "doing undo";
    d->edit->send(Sci::SCI_UNDO);
}

void VornParametersEditor::redo()
{
    d->edit->send(Sci::SCI_REDO);
}

void VornParametersEditor::cut()
{
    d->edit->send(Sci::SCI_CUT);
    d->allowCutAndCopy(false);
}

void VornParametersEditor::copy()
{
    d->edit->send(Sci::SCI_COPY);
}

void VornParametersEditor::paste()
{
    d->edit->send(Sci::SCI_PASTE);
}

void VornParametersEditor::onModified(int, int, int, int, const QByteArray &, int, int, int)
{
    d->followHistory();
}

void VornParametersEditor::onFocusChanged(QWidget *, QWidget *now)
{
    if (now == d->edit)
        onClipboardDataChanged();
}

void VornParametersEditor::onClipboardDataChanged()
{
    d->enable(Action::Paste, ScintillaEditBase::clipboardHasText());
}

void VornParametersEditor::onEditorNotify(SCNotification *notification)
{
    switch (notification->code) {
    case SCNotification::UpdateUi:
        if (notification->updated & Sci::SC_UPDATE_SELECTION)
            d->allowCutAndCopy(d->edit->hasSelection());
        break;
    case SCNotification::SavePointReached:
        d->enable(Action::Save, false);
        break;
    case SCNotification::SavePointLeft:
        d->enable(Action::Save, true);
        break;
    }
}
