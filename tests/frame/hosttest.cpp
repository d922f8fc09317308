/*
 * Drives a whole workbench through its menus, tabs and tool windows, and checks how the host
 * treats editors, files, connections, activities and settings. Each test gets a new workbench from
 * init() and reaches the host's managers through the object pool. The editors made by open() write
 * into the shared list m_calls, so one list shows the order of calls across several editors.
 * Message boxes and dialogs are answered by helper objects, which have to exist before the action
 * that opens the dialog.
 */
#include "interfaces/host/actionids.h"
#include "interfaces/host/iactionmanager.h"
#include "interfaces/host/iactivitymanager.h"
#include "interfaces/host/iconnectionmanager.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/host/ifiletypemanager.h"
#include "interfaces/iconfigurationpage.h"
#include "interfaces/idocument.h"
#include "interfaces/ieditor.h"
#include "interfaces/ieditorfactory.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <thread>

// Lets the test tables carry these enums as columns.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(QDialogButtonBox::StandardButton)

/// Shows a borrowed widget and writes down what the host calls.
class NoteEditor : public QObject, public IEditor, public IDocument
{
    Q_OBJECT
    Q_INTERFACES(IEditor IDocument)

public:
    // The page and the list stay the caller's and must outlive the editor.
    NoteEditor(const QString &title, QWidget *page, QStringList *calls)
        : m_title(title)
        , m_page(page)
        , m_calls(calls)
    {}

    QObject *object() override { return this; }
    QWidget *widget() override { return m_page; }
    QString name() const override { return m_title; }
    // Follows from the title: editor "a" has the file "/notes/a".
    QString fileName() const override { return "/notes/" + m_title; }
    IDocument *document() override { return this; }
    QString context() const override { return m_title; }
    void activated() override { note("activated"); }
    void deactivated() override { note("deactivated"); }
    bool isModified() const override { return modified; }
    void closed() override { note("closed"); }
    QString askForFileName() override { return chosenName; }
    bool save(const QString &) override
    {
        note("save");
        // A failed save leaves the note modified. The call is noted either way, so "a save" means
        // tried, not done.
        modified = !writable;
        return writable;
    }

    bool modified = false;
    bool writable = true;
    // Left null, it stands for a file dialog that was cancelled.
    QString chosenName;

signals:
    void nameChanged() override;

private:
    // Gives entries such as "a activated".
    void note(const QString &call) { m_calls->append(m_title + ' ' + call); }

    QString m_title;
    QWidget *m_page;
    QStringList *m_calls;
};

// Makes no editors; it serves only as an object of the wrong kind.
class NoteFactory : public QObject, public IEditorFactory
{
    Q_OBJECT
    Q_INTERFACES(IEditorFactory)

public:
    QObject *object() override { return this; }
    IEditor *createEditor(const QString &) override { return nullptr; }
    IEditor *createNewEditor() override { return nullptr; }
    QStringList fileSuffixes() const override { return {}; }
};

class NotePage : public QObject, public IConfigurationPage
{
    Q_OBJECT
    Q_INTERFACES(IConfigurationPage)

public:
    // Enters the object pool by itself, so a page has only to exist for the settings dialog to
    // find it. Nothing here takes it out again; the pool test checks that a destroyed page is
    // gone.
    NotePage()
    {
        name = "Notes";
        category = "A first category";
        PX::ApplicationServices::instance()->addObject(this);
    }

    QObject *object() override { return this; }
    void apply() override { calls.append("apply"); }
    void finish() override { calls.append("finish"); }
    QWidget *createWidget() override { return new QWidget; }

    QStringList calls;
};

/// Counts the paintings of a widget, and the steps of the style's animation of it.
struct AnimationTicks : QObject {
    // Qt drops the filter when either object is destroyed, so a counter can live on the stack.
    explicit AnimationTicks(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds 1 for a matching event and 0 for others. Returning false lets the widget handle the
        // event as usual.
        count += event->type() == QEvent::Paint || event->type() == QEvent::StyleAnimationUpdate;
        return false;
    }
    int count = 0;
};

// In the order in which setProgress() takes them.
struct Progress {
    int value, minimum, maximum;
};

class HostTest : public QObject
{
    Q_OBJECT

public slots:
    // The file type handler of the tests. It stands among the public slots because Qt Test runs
    // private slots as tests. It notes the bare file name first, so a "broken" file counts as
    // handled although the result is a failure.
    bool openNote(QString fileName, QVariantMap)
    {
        m_calls.append(QFileInfo(fileName).fileName());
        return !fileName.contains("broken");
    }
    void onActivityClosed(IActivity *activity) { m_closedActivity = activity; }

private slots:
    void init()
    {
        m_calls.clear();
        m_workbench = std::make_unique<TestWorkbench>();
        m_workbench->start<>();
    }

    // Without this, init() would build the next workbench while the old one still exists, since
    // the assignment destroys the old one last.
    void cleanup() { m_workbench.reset(); }

    // One thread keeps looking for the main window in the pool while this one adds and removes
    // 2000 pages. The window is there throughout, so a single miss means that the reader saw a
    // half-made change.
    void poolServesOtherThreadsWhileItChanges()
    {
        std::atomic<bool> done = false;
        std::atomic<bool> missed = false;
        QObject *window = m_workbench->window();
        std::thread reader([&] {
            // Once true, missed stays true, and the pool is no longer asked.
            while (!done)
                missed = missed || !PX::ApplicationServices::instance()->objects().contains(window);
        });
        for (int round = 0; round < 2000; ++round)
            NotePage page;
        // The thread must be joined before the first check: a failing QVERIFY returns at once, and
        // destroying a thread that can still be joined ends the program.
        done = true;
        reader.join();
        QVERIFY(!missed);
        QVERIFY(!PX::getObject<NotePage>());
    }

    void closingLetsGoBeforeTheNextEditorStarts()
    {
        NoteEditor *first = open("a", &m_firstPage);
        const QPointer<NoteEditor> second = open("b", &m_secondPage);
        // The detour through x shows that paths are compared by what they lead to, not letter by
        // letter.
        QCOMPARE(editors()->findEditor("/notes/x/../a"), first);

        m_workbench->menuEntry("Close")->trigger();
        // The last three entries are the point: "b" is deactivated and closed before "a" becomes
        // active again.
        QCOMPARE(m_calls, QStringList({"a activated", "a deactivated", "b activated", "b deactivated", "b closed",
                                       "a activated"}));
        // The host deletes a closed editor later, through the event loop, so the pointer clears
        // only after this.
        flushDeletes();
        QVERIFY(!second);

        // The widget was only on loan, and can be shown again.
        QVERIFY(!m_secondPage.parent() && !m_secondPage.isVisible());
        open("c", &m_secondPage);
        QVERIFY(m_secondPage.isVisible());

        // An editor deleted behind the manager's back must take its tab along, which leaves only
        // "c".
        delete first;
        QCOMPARE(m_workbench->tabTitles(), QStringList{"c"});
    }

    void anEditorFactoryIsNotTakenForAnEditor()
    {
        NoteFactory factory;
        // For an interface, qobject_cast goes by the identifier string and not by the C++ type.
        // Here it yields a pointer although the factory is no IEditor, and the next line makes
        // sure that the test really has such a pointer.
        auto *mistaken = qobject_cast<IEditor *>(&factory);
        QVERIFY(mistaken);
        editors()->addEditor(mistaken);
        QVERIFY(m_workbench->tabTitles().isEmpty());
    }

    void unsavedChangesAreNotLostUnasked_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("boxCount");
        QTest::newRow("cancel") << QMessageBox::Cancel << true << false << 1;
        QTest::newRow("discard") << QMessageBox::Discard << true << true << 1;
        QTest::newRow("save") << QMessageBox::Save << true << true << 1;
        // Two boxes: the question, and then the report that saving failed. The window stays open.
        QTest::newRow("save fails") << QMessageBox::Save << false << false << 2;
    }

    void unsavedChangesAreNotLostUnasked()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, writable);
        QFETCH(bool, closes);
        QFETCH(int, boxCount);
        NoteEditor *editor = open("a", &m_firstPage);
        editor->writable = writable;
        MessageBoxes boxes(answer);

        editor->modified = true;
        QCOMPARE(m_workbench->window()->close(), closes);
        // Counted before the tab is closed below, which brings up boxes of its own.
        QCOMPARE(boxes.texts.size(), boxCount);
        QCOMPARE(m_calls.contains("a save"), answer == QMessageBox::Save);

        // A successful save has cleared the mark, so it is set again for the second way of
        // closing, by the tab.
        editor->modified = true;
        emit m_workbench->tabs()->tabCloseRequested(0);
        QCOMPARE(m_calls.contains("a closed"), closes);
    }

    void saveAsReportsAFailureButNotACancel_data()
    {
        QTest::addColumn<QString>("chosenName");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cancelled") << QString() << QStringList();
        QTest::newRow("its own name") << "/notes/a" << QStringList{"/notes/a could not be saved."};
        QTest::newRow("another name") << "/notes/b" << QStringList{"/notes/b could not be saved."};
    }

    void saveAsReportsAFailureButNotACancel()
    {
        QFETCH(QString, chosenName);
        NoteEditor *editor = open("a", &m_firstPage);
        // Every attempt to save now fails, so an empty list of messages proves that a cancelled
        // dialog led to no attempt.
        editor->writable = false;
        editor->chosenName = chosenName;
        const MessageBoxes boxes;
        m_workbench->menuEntry("Save As...")->trigger();
        QTEST(boxes.texts, "messages");
    }

    void menuEntryFollowsTheCurrentEditor()
    {
        QAction save("Save");
        save.setEnabled(false);
        connect(&save, SIGNAL(triggered()), editors()->object(), SLOT(saveFile()));
        // The context "a" is what the first editor's context() returns, so this action stands
        // behind the menu entry only while that editor is current.
        PX::getObject<IActionManager>()->registerAction(&save, ActionId::save, "a");
        QAction *entry = m_workbench->menuEntry("Save");
        NoteEditor *editor = open("a", &m_firstPage);
        QVERIFY(!entry->isEnabled());

        editor->modified = true;
        save.setEnabled(true);
        // Setting the flag sends no signal, so the star in the title is waited for.
        QTRY_COMPARE(m_workbench->tabTitles(), QStringList{"a*"});
        open("b", &m_secondPage);
        // The action itself is still enabled; the entry is grey because the context is now "b".
        QVERIFY(!entry->isEnabled());

        editors()->activateEditor(editor);
        QVERIFY(entry->isEnabled());
        // Runs through saveFile() to the note's save(), which clears the mark, so "a*" becomes "a"
        // again.
        entry->trigger();
        QCOMPARE(m_workbench->tabTitles(), QStringList({"a", "b"}));
    }

    void filesGoToTheirHandler_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("reported");
        // The type is registered as ".Note", so "plan.NOTE" matches only if letter case is
        // ignored.
        QTest::newRow("any letter case") << "plan.NOTE" << true << false;
        QTest::newRow("unknown type") << "plan.other" << false << true;
        QTest::newRow("missing") << "missing.note" << false << true;
        QTest::newRow("handler fails") << "broken.note" << true << true;
        // The handler fails here too, but its type is registered with Reporter::Handler, so the
        // host shows no box.
        QTest::newRow("handler reports for itself") << "broken.bundle" << true << false;
    }

    void filesGoToTheirHandler()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, handled);
        QFETCH(bool, reported);
        auto *fileTypes = PX::getObject<IFileTypeManager>();
        fileTypes->registerFileType(".Note", "Note", this, SLOT(openNote(QString, QVariantMap)));
        fileTypes->registerFileType(".Bundle", "Bundle", this, SLOT(openNote(QString, QVariantMap)),
                                    IFileTypeManager::Reporter::Handler);
        const QString path = m_workbench->dataPath() + '/' + fileName;
        // The missing file has a known type, so only its absence can keep it from the handler.
        if (!fileName.startsWith("missing"))
            QVERIFY(writeFile(path, {}));

        MessageBoxes boxes;
        (*m_workbench)->openFiles({path});
        QCOMPARE(m_calls.contains(fileName), handled);
        // One box if a report is expected, otherwise none; with none, the joined text below is
        // empty and cannot contain the name.
        QCOMPARE(boxes.texts.size(), int(reported));
        QCOMPARE(boxes.texts.join(' ').contains(fileName), reported);
    }

    void listsShowConnectionsAndActivities()
    {
        const auto *connections = qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Connections"));
        IConnectionEntry *entry = PX::getObject<IConnectionManager>()->addConnection(nullptr, "Radar");
        entry->setStatus("Sending");
        entry->setProgress(40, 0, 100);
        QCOMPARE(connections->topLevelItem(0)->text(1), "Sending");
        QCOMPARE(connections->findChild<QProgressBar *>()->value(), 40);
        QCOMPARE(PX::getObject<IConnectionManager>()->connections(), QList<IConnectionEntry *>{entry});
        PX::getObject<IConnectionManager>()->removeConnection(entry);
        QCOMPARE(connections->topLevelItemCount(), 0);
        QVERIFY(PX::getObject<IConnectionManager>()->connections().isEmpty());

        const auto *list = qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Activities"));
        auto *activities = PX::getObject<IActivityManager>();
        connect(activities->object(), SIGNAL(activityCloseButtonClicked(IActivity *)), this,
                SLOT(onActivityClosed(IActivity *)));
        IActivity *activity = activities->createActivity("Checking");
        // The click must both send the signal and remove the row.
        list->findChild<QToolButton *>()->click();
        QCOMPARE(m_closedActivity, activity);
        QCOMPARE(list->topLevelItemCount(), 0);
        // Whoever made the activity may still use it after its row was closed: a late status and
        // the removal must do no harm.
        activities->setActivityStatus(activity, "Too late");
        activities->removeActivity(activity);
    }

    void aBarIsAnimatedOnlyWhileBusy()
    {
        auto *connections = qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Connections"));
        // Hidden widgets are not painted, so nothing would be counted.
        connections->window()->show();
        auto *manager = PX::getObject<IConnectionManager>();
        IConnectionEntry *busy = manager->addConnection(nullptr, "Busy");
        IConnectionEntry *done = manager->addConnection(nullptr, "Done");
        // An empty range, with minimum equal to maximum, makes a progress bar show endless
        // movement.
        busy->setProgress(0, 0, 0);
        const auto bar = [connections](int row) { return connections->itemWidget(connections->topLevelItem(row), 2); };
        // Two ways of being idle: -1 lies below the range of 0 to 100, and 30 lies within it.
        for (const Progress &idle : {Progress{-1, 0, 100}, Progress{30, 0, 100}}) {
            // Each round starts from a moving bar, and the wait below proves that it moves.
            // Otherwise a count of 0 at the end could come from a bar that was never animated.
            done->setProgress(0, 0, 0);
            AnimationTicks doneTicks(bar(1));
            QTRY_VERIFY(doneTicks.count > 0);
            done->setProgress(idle.value, idle.minimum, idle.maximum);
            // Its last painting, of the change itself.
            QCoreApplication::processEvents();
            // The busy bar is the clock: while it moves a few times, the idle one never does.
            AnimationTicks clock(bar(0));
            // A new counter, so the paintings from before the change do not count.
            AnimationTicks idleTicks(bar(1));
            QTRY_VERIFY(clock.count >= 3);
            QCOMPARE(idleTicks.count, 0);
        }
        manager->removeConnection(busy);
        manager->removeConnection(done);
    }

    void dockLayoutSurvivesARestart()
    {
        m_workbench->window()->findChild<QDockWidget *>("Activities")->close();
        m_workbench->window()->close();
        // The first workbench has to be gone before the second is made, as in a real restart.
        m_workbench.reset();

        // Declared before the workbench that uses it, so the folder is removed only after that
        // workbench is destroyed.
        const QTemporaryDir data;
        TestWorkbench restarted(data.path());
        restarted.start<>();
        QVERIFY(restarted.toolWindow("Connections")->isVisible());
        QVERIFY(!restarted.toolWindow("Activities")->isVisible());
        // The menu entry must bring back a tool window that was hidden from the start.
        restarted.menuEntry("Activities")->trigger();
        QVERIFY(restarted.toolWindow("Activities")->isVisible());
    }

    void settingsAreAppliedOnlyWhenAsked_data()
    {
        QTest::addColumn<QDialogButtonBox::StandardButton>("button");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("OK") << QDialogButtonBox::Ok << QStringList{"apply", "finish"};
        QTest::newRow("Cancel") << QDialogButtonBox::Cancel << QStringList();
    }

    void settingsAreAppliedOnlyWhenAsked()
    {
        QFETCH(QDialogButtonBox::StandardButton, button);
        // Has to exist before the dialog opens, as the page puts itself into the pool.
        NotePage page;
        // Set up ahead of the trigger, because the calls are compared as soon as trigger() returns
        // and the button must have been clicked by then.
        DialogUser<QDialog> user(
            [&](QDialog *dialog) { dialog->findChild<QDialogButtonBox *>()->button(button)->click(); });
        m_workbench->menuEntry("Settings...")->trigger();
        QTEST(page.calls, "calls");
    }

private:
    // Asked for anew each time, since every test has its own workbench and a kept pointer would
    // outlive it.
    static IEditorManager *editors() { return PX::getObject<IEditorManager>(); }

    // The editor passes to the host, which deletes it on closing; the page remains the test's and
    // can be lent again after that.
    NoteEditor *open(const QString &title, QWidget *page)
    {
        auto *editor = new NoteEditor(title, page, &m_calls);
        editors()->addEditor(editor);
        return editor;
    }

    QStringList m_calls;
    QWidget m_firstPage;
    QWidget m_secondPage;
    IActivity *m_closedActivity = nullptr;
    // Declared last and so destroyed first, while the pages and the list of calls that its editors
    // use still exist.
    std::unique_ptr<TestWorkbench> m_workbench;
};

WORKBENCH_TEST_MAIN(HostTest)
#include "hosttest.moc"
