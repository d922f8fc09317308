/*
 * Searches the current editor from a strip with a text field. Menu entries, buttons and the Return
 * key share three actions, which lead to open() or search(). followEditor() runs whenever the
 * current editor changes and enables the actions only if it can be searched. search() looks up the
 * editor's find support each time, so no pointer to it outlives a change of editor.
 */
#include "findbar.h"
#include "ui_findbar.h"

#include "atelion/actions/actionmanager.h"
#include "editormanager.h"
#include "interfaces/host/actionids.h"
#include "interfaces/ieditor.h"
#include "interfaces/ifindsupport.h"
#include "platform/textedit/aggregate.h"
#include "platform/textedit/texthaven.h"

#include <QAction>
#include <QKeyEvent>

namespace {

// The absence of FindBackward means forward, so this adds no bit to the flags.
constexpr uint forward = 0;

IFindSupport *findSupportOf(IEditor *editor)
{
    if (!editor || !editor->widget())
        return nullptr;
    // The support may be aggregated with the widget or be implemented by the editor object itself;
    // the widget is asked first.
    auto *support = Aggregation::query<IFindSupport>(editor->widget());
    return support ? support : qobject_cast<IFindSupport *>(editor->object());
}

} // namespace

struct FindBar::Private {
    Ui::FindBar ui;
    EditorManager *editors = nullptr;
    QList<QAction *> commands;
};

FindBar::FindBar(EditorManager *editors, ActionManager *actions)
    : d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    d->editors = editors;

    QAction *find = actions->addAction("APX_A_EDIT_FIND", tr("&Find..."), GroupId::editFind, tr("Ctrl+F"));
    QAction *next = actions->addAction("APX_A_EDIT_FIND_NEXT", tr("Find &Next"), GroupId::editFind, tr("F3"));
    QAction *previous =
        actions->addAction("APX_A_EDIT_FIND_PREVIOUS", tr("Find Pre&vious"), GroupId::editFind, tr("Shift+F3"));
    d->commands = {find, next, previous};

    connect(find, &QAction::triggered, this, &FindBar::open);
    connect(next, &QAction::triggered, this, [this] { search(forward); });
    connect(previous, &QAction::triggered, this, [this] { search(Texthaven::FindBackward); });
    // Going through the action means that Return does nothing while the action is disabled.
    connect(d->ui.textEdit, &QLineEdit::returnPressed, next, &QAction::trigger);
    connect(d->ui.textEdit, &QLineEdit::textChanged, d->ui.resultLabel, &QLabel::clear);
    connect(d->ui.nextButton, &QAbstractButton::clicked, next, &QAction::trigger);
    connect(d->ui.previousButton, &QAbstractButton::clicked, previous, &QAction::trigger);
    connect(d->ui.closeButton, &QAbstractButton::clicked, this, &FindBar::dismiss);
    connect(editors, &EditorManager::currentEditorChanged, this, &FindBar::followEditor);
    // Sets the first state, since the signal only reports later changes.
    followEditor();
}

FindBar::~FindBar() = default;

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel))
        dismiss();
    else
        QWidget::keyPressEvent(event);
}

void FindBar::followEditor()
{
    const bool searchable = findSupportOf(d->editors->currentEditor());
    for (QAction *command : qAsConst(d->commands))
        command->setEnabled(searchable);
    d->ui.resultLabel->clear();
    // Hides the strip when the new editor cannot be searched, but never opens it.
    if (!searchable)
        hide();
}

void FindBar::open()
{
    show();
    d->ui.textEdit->selectAll();
    d->ui.textEdit->setFocus();
}

void FindBar::dismiss()
{
    hide();
    // Puts the keyboard focus back into the editor; without a current editor this does nothing.
    d->editors->activateEditor(d->editors->currentEditor());
}

void FindBar::search(uint direction)
{
    IFindSupport *support = findSupportOf(d->editors->currentEditor());
    const QString text = d->ui.textEdit->text();
    // Direction and case are separate bits, so a backward search with the box ticked passes both
    // flags.
    const uint letterCase = d->ui.caseBox->isChecked() ? uint(Texthaven::FindCaseSensitively) : 0;
    const bool found = support && support->find(text, direction | letterCase);
    // An empty text gets no message, even though nothing was found.
    d->ui.resultLabel->setText(found || text.isEmpty() ? QString() : tr("Not found"));
    // Find Next also works while the strip is hidden, so a failure brings it up with the message.
    // open() selects the text without changing it, which leaves the label in place.
    if (!found)
        open();
}
