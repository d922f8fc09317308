/*
 * Keeps one tab for each open editor and tells editors when they become active or stop being so.
 * Every change of tab ends in followCurrentTab(), which compares the tab in front with the current
 * pointer, notifies both editors and updates context, commands and titles. Closing runs through
 * closeEditor(): settle() asks about changes, removePage() takes the tab out, and the editor is
 * then told and deleted. Calls to editors and open questions can change the tabs, so pages are
 * looked up again afterwards instead of being kept.
 */
#include "editormanager.h"

#include "atelion/actions/actionmanager.h"
#include "atelion/keyboardfocus.h"
#include "interfaces/host/actionids.h"
#include "interfaces/idocument.h"
#include "interfaces/ieditor.h"
#include "interfaces/samefile.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabWidget>

namespace {

/// One tab. It holds the editor's widget on loan and hands it back when it goes. A form larger than the window
/// scrolls, rather than pushing the window past the screen.
class Page : public QScrollArea
{
public:
    explicit Page(IEditor *editor)
        : editor(editor)
        , m_widget(editor->widget())
    {
        setFrameShape(NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        if (m_widget) {
            setWidget(m_widget);
            m_widget->show();
            // Focus given to the page thus lands in the editor's widget.
            setFocusProxy(m_widget);
        }
    }

    ~Page() override
    {
        // Taking the widget out keeps the scroll area from deleting it as a child. The checks skip
        // a widget that has been destroyed or has moved to another parent.
        if (m_widget && m_widget->parent() == viewport())
            takeWidget()->setParent(nullptr);
    }

    IEditor *const editor;

private:
    QPointer<QWidget> m_widget;
};

enum class SaveMode { InPlace, AskForName };

} // namespace

struct EditorManager::Private {
    QList<Page *> pages() const;
    Page *pageOf(const IEditor *editor) const;
    void removePage(Page *page);
    void followCurrentTab();
    void refreshTitles();
    bool save(IEditor *editor, SaveMode mode);
    bool settle(IEditor *editor);
    void addCommands();

    EditorManager *q = nullptr;
    QTabWidget *tabs = nullptr;
    ActionManager *actions = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *closeAction = nullptr;
    /// The editor that has been told that it is active.
    IEditor *current = nullptr;
    bool closingAll = false;
};

QList<Page *> EditorManager::Private::pages() const
{
    QList<Page *> pages;
    // The cast relies on every tab holding a Page, which is what addEditor() inserts.
    for (int index = 0; index < tabs->count(); ++index)
        pages.append(static_cast<Page *>(tabs->widget(index)));
    return pages;
}

Page *EditorManager::Private::pageOf(const IEditor *editor) const
{
    for (Page *page : pages()) {
        if (page->editor == editor)
            return page;
    }
    return nullptr;
}

// Removes the tab without a word to the editor, which may already be destroyed. The tab signals
// are blocked, so the caller must run followCurrentTab() afterwards.
void EditorManager::Private::removePage(Page *page)
{
    // With this cleared, followCurrentTab() will not call deactivated() on an editor that has lost
    // its page.
    if (current == page->editor)
        current = nullptr;
    // The next editor becomes active only after this one has let go of what it holds.
    const QSignalBlocker blocker(tabs);
    tabs->removeTab(tabs->indexOf(page));
    delete page;
}

// Brings the active editor in line with the tab in front. If the tab has not changed, neither
// editor call is made, but commands and titles are still refreshed and the signal is sent.
void EditorManager::Private::followCurrentTab()
{
    const auto shown = [this]() -> IEditor * {
        const auto *page = static_cast<Page *>(tabs->currentWidget());
        // During closeAllEditors() no tab counts as shown, so none of the remaining editors is
        // activated on the way.
        return page && !closingAll ? page->editor : nullptr;
    };
    // Either call may close or open editors, so the tabs are asked afresh after each.
    if (current && current != shown())
        std::exchange(current, nullptr)->deactivated();
    // If deactivated() led to a nested call that has already made an editor current, this is
    // skipped. Likewise activated() may close its own editor, so current can be null again below.
    if (!current && shown()) {
        current = shown();
        current->activated();
    }

    actions->setContext(current ? current->context() : globalContext);
    saveAsAction->setEnabled(current && current->document());
    closeAction->setEnabled(current != nullptr);
    refreshTitles();
    emit q->currentEditorChanged(current);
}

void EditorManager::Private::refreshTitles()
{
    // The window names the editor in front, and marks it while it has unsaved changes.
    QWidget *window = tabs->window();
    const Page *shown = static_cast<Page *>(tabs->currentWidget());
    // A widget without a parent is its own window(), and then there is no surrounding window to
    // name.
    if (window != tabs) {
        const QString name = !shown                            ? QString()
                             : shown->editor->name().isEmpty() ? tr("Untitled")
                                                               : shown->editor->name();
        // Qt shows the [*] as a star only while the window is marked as modified.
        window->setWindowTitle(name.isEmpty() ? tr("Atelion") : tr("%1[*] - Atelion").arg(name));
        window->setWindowModified(shown && shown->editor->isModified());
    }
    for (Page *page : pages()) {
        QString title = page->editor->name();
        if (title.isEmpty())
            title = tr("Untitled");
        if (page->editor->isModified())
            title += '*';
        // A single & in a tab's text would mark a shortcut letter, so a file named A&B needs A&&B
        // to show as it is.
        tabs->setTabText(tabs->indexOf(page), title.replace('&', "&&"));
        tabs->setTabToolTip(tabs->indexOf(page), QDir::toNativeSeparators(page->editor->fileName()));
    }
}

// Returns false without a document, when no file name is given, and when writing fails. Only the
// last of these shows a warning.
bool EditorManager::Private::save(IEditor *editor, SaveMode mode)
{
    IDocument *document = editor ? editor->document() : nullptr;
    if (!document)
        return false;

    // A document that has no file name yet turns a plain Save into Save As.
    const bool askForName = mode == SaveMode::AskForName || document->fileName().isEmpty();
    const QString fileName = askForName ? document->askForFileName() : document->fileName();
    if (fileName.isEmpty())
        return false;

    const bool saved = askForName ? document->saveAs(fileName) : document->save({});
    refreshTitles();
    if (!saved) {
        QMessageBox::warning(tabs->window(), tr("Save Failed"),
                             tr("%1 could not be saved.").arg(QDir::toNativeSeparators(fileName)));
    }
    return saved;
}

// Returns true when the editor may be closed: it has no changes, they were saved, or the user gave
// them up. Closing the question counts as Cancel.
bool EditorManager::Private::settle(IEditor *editor)
{
    if (!editor->isModified())
        return true;

    q->activateEditor(editor);
    const auto answer =
        QMessageBox::question(tabs->window(), tr("Unsaved Changes"), tr("Save the changes to %1?").arg(editor->name()),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // The editor may have gone while the question was open, and then nothing is left to save.
    // pageOf() only compares the pointer, so it can be asked about a destroyed editor.
    if (answer == QMessageBox::Save)
        return !pageOf(editor) || save(editor, SaveMode::InPlace);
    return answer == QMessageBox::Discard;
}

void EditorManager::Private::addCommands()
{
    const auto icon = [](const char *name) { return QIcon(QString(":/Application/icons/%1_64px.png").arg(name)); };
    const struct {
        const char *id;
        QString text;
        const char *group;
        QKeySequence::StandardKey keys;
        const char *icon;
    } editCommands[] = {
        {ActionId::undo, tr("&Undo"), GroupId::editUndo, QKeySequence::Undo, "Undo"},
        {ActionId::redo, tr("&Redo"), GroupId::editUndo, QKeySequence::Redo, "Redo"},
        {ActionId::cut, tr("Cu&t"), GroupId::editClipboard, QKeySequence::Cut, "Cut"},
        {ActionId::copy, tr("&Copy"), GroupId::editClipboard, QKeySequence::Copy, "Copy"},
        {ActionId::paste, tr("&Paste"), GroupId::editClipboard, QKeySequence::Paste, "Paste"},
    };
    for (const auto &command : editCommands)
        actions->addCommand(command.id, command.text, command.group, command.keys, icon(command.icon));

    // Editors have no signal for becoming modified, but their Save action follows it.
    ICommand *saveCommand =
        actions->addCommand(ActionId::save, tr("&Save"), GroupId::fileSave, QKeySequence::Save, icon("Save"));
    // Queued, so the titles are read after the code that changed the action has returned, not in
    // the middle of it.
    connect(
        saveCommand->action(), &QAction::changed, q, [this] { refreshTitles(); }, Qt::QueuedConnection);

    saveAsAction = actions->addAction("APX_A_FILE_SAVE_AS", tr("Save &As..."), GroupId::fileSave, tr("Ctrl+Shift+S"));
    connect(saveAsAction, &QAction::triggered, q, [this] { save(current, SaveMode::AskForName); });
    closeAction = actions->addAction("APX_A_FILE_CLOSE", tr("&Close"), GroupId::fileClose, tr("Ctrl+W"));
    connect(closeAction, &QAction::triggered, q, [this] { q->closeEditor(current, true); });
}

EditorManager::EditorManager(QTabWidget *tabs, ActionManager *actions)
    : d(std::make_unique<Private>())
{
    d->q = this;
    d->tabs = tabs;
    d->actions = actions;
    // followCurrentTab() uses saveAsAction and closeAction, so the commands must be made first.
    d->addCommands();
    d->followCurrentTab();

    connect(tabs, &QTabWidget::currentChanged, this, [this] { d->followCurrentTab(); });
    connect(tabs, &QTabWidget::tabCloseRequested, this,
            [this](int index) { closeEditor(d->pages().at(index)->editor, true); });
}

EditorManager::~EditorManager() = default;

void EditorManager::activateEditor(IEditor *editor)
{
    // Changing the tab notifies editors, which may close this page, hence the guarded pointer and
    // the second check. An editor without a tab, or null, has no effect.
    if (const QPointer<Page> page = d->pageOf(editor)) {
        d->tabs->setCurrentWidget(page);
        if (page)
            giveKeyboardFocus(page);
    }
}

void EditorManager::addEditor(IEditor *editor)
{
    // An editor factory answers the identifier of IEditor too, so a cast may have passed one off as an editor.
    if (!editor || !editor->object()->inherits("IEditor"))
        return;

    // An editor that already has a tab is only brought to the front, without a second set of
    // connections.
    if (!d->pageOf(editor)) {
        connect(editor->object(), SIGNAL(nameChanged()), this, SLOT(refreshTitles()));
        // Covers an editor that is deleted without closeEditor(). Its pointer is by then only good
        // for comparing, and neither pageOf() nor removePage() calls it.
        connect(editor->object(), &QObject::destroyed, this, [this, editor] {
            if (Page *page = d->pageOf(editor)) {
                d->removePage(page);
                d->followCurrentTab();
            }
        });
        // The first tab becomes current within addTab(), which activates its editor at once. Later
        // ones wait for activateEditor() below.
        d->tabs->addTab(new Page(editor), editor->name());
    }
    activateEditor(editor);
}

// Returns false only when settle() does, that is on Cancel or a failed save. An editor without a
// tab counts as closed.
bool EditorManager::closeEditor(IEditor *editor, bool askAboutChanges)
{
    if (askAboutChanges && d->pageOf(editor) && !d->settle(editor))
        return false;
    // Looked up after settle(), since the page may have gone during the question.
    Page *page = d->pageOf(editor);
    if (!page)
        return true;

    // removePage() clears current, so this has to be noted before.
    const bool wasCurrent = d->current == editor;
    const QPointer<QObject> object = editor->object();
    // The tab is removed by hand here, so the handler for destroyed() must not run for this editor
    // later.
    object->disconnect(this);
    d->removePage(page);
    if (wasCurrent)
        editor->deactivated();
    // By now the page has handed the widget back and the editor has been deactivated. Either call
    // may delete the object, which the guarded pointer shows.
    editor->closed();
    if (object)
        object->deleteLater();
    // The next editor is activated last, after the old one has been told that it is closed.
    d->followCurrentTab();
    return true;
}

IEditor *EditorManager::currentEditor() const
{
    return d->current;
}

IEditor *EditorManager::findEditor(const QString &fileName) const
{
    for (Page *page : d->pages()) {
        if (isSameFile(page->editor->fileName(), fileName))
            return page->editor;
    }
    return nullptr;
}

bool EditorManager::settleUnsavedChanges()
{
    // A device may go, and its editors with it, while a question is open.
    QList<QPointer<Page>> pages;
    for (Page *page : d->pages())
        pages.append(page);
    // Stops at the first false. If the second of three modified editors is cancelled, the third is
    // not asked about, and all three stay open. Pages that have gone meanwhile are skipped.
    return std::all_of(pages.begin(), pages.end(), [this](Page *page) { return !page || d->settle(page->editor); });
}

void EditorManager::closeAllEditors()
{
    const QScopedValueRollback closing(d->closingAll, true);
    // The count is read afresh each round, as closing one editor may take others along. Without a
    // question closeEditor() does not refuse, so each round removes at least one tab.
    while (d->tabs->count() > 0)
        closeEditor(d->pages().last()->editor, false);
}

void EditorManager::saveFile()
{
    d->save(d->current, SaveMode::InPlace);
}

void EditorManager::refreshTitles()
{
    d->refreshTitles();
}
