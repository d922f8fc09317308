/*
 * Checks what becomes of a project file when files are created, added and removed, and how the
 * wizards and the Projects window present it. Each test starts its own ProjectBench and acts
 * through the menus or through the IProject that the bench returns. Results are compared in up to
 * three places: the list in memory, the window's tree and the file on disk. listedOnDisk() closes
 * the project and opens it again, so it stands at the end of the tests that use it.
 */
#include "interfaces/iproject.h"
#include "platform/textedit/scintillaeditbase.h"
#include "projectbench.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QWizard>

#include <unistd.h>

using Fields = QMap<QString, QString>;

namespace {

// A file without the key yields an empty string, so the result has as many entries as there are
// files.
QStringList column(const QList<QVariantMap> &files, const QString &key)
{
    QStringList values;
    for (const QVariantMap &file : files)
        values.append(file.value(key).toString());
    return values;
}

QStringList listed(const IProject *project)
{
    return column(project->files(), "relativeFilename");
}

/// What the project lists once it has been closed and read again.
QStringList listedOnDisk(const ProjectBench &bench)
{
    // Closes the active project but reopens "app.VornProject", so the two must be the same. The
    // word "unreadable" keeps a failed opening apart from an empty list.
    bench.choose("Close Project");
    return bench.open("app.VornProject") ? listed(bench.project()) : QStringList("unreadable");
}

} // namespace

class ProjectFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void wizardWritesTheProject_data();
    void wizardWritesTheProject();
    void wizardAsksBeforeReplacingAProject();
    void wizardSaysWhatIsMissingAndOffersTheExecutable();
    void wizardNamesTheNewFile_data();
    void wizardNamesTheNewFile();
    void aPathIsListedOnceAndOnlyIfItsFileExists();
    void replacedFileLosesItsOldEditor();
    void addsExistingFiles();
    void offersTheKindsOfItsType_data();
    void offersTheKindsOfItsType();
    void removesAFileWhateverItsCase();
    void keepsWhatItDoesNotKnow();
    void failedSaveChangesNothing();
    void badProjectIsRefusedAndLeftAlone_data();
    void badProjectIsRefusedAndLeftAlone();
    void windowOpensActivatesAndRemoves();
};

void ProjectFilesTest::wizardWritesTheProject_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("executable");
    // With no file name typed, the name follows the project's, including the blank and the letters
    // beyond ASCII.
    QTest::newRow("file follows the name") << Fields{} << "Straße €.vornproject"
                                           << "app.amx";
    QTest::newRow("suffixes as typed") << Fields{{"fileName", "a.vornproject"}, {"executableName", "b.amx"}}
                                       << "a.vornproject"
                                       << "b.amx";
    // The suffix is compared with its letter case, so "a.VornProject" does not count as having one
    // and gets ".vornproject" added. wizardNamesTheNewFile_data() expects the opposite for source
    // files.
    QTest::newRow("their case counts") << Fields{{"fileName", "a.VornProject"}, {"executableName", "b.AMX"}}
                                       << "a.VornProject.vornproject"
                                       << "b.AMX.amx";
    // An empty file name in the rows from here on means that Finish stays disabled and nothing is
    // written.
    QTest::newRow("blank executable") << Fields{{"executableName", " "}} << ""
                                      << "";
    // A file name alone does not make up for the missing project name.
    QTest::newRow("blank name") << Fields{{"projectName", " "}, {"fileName", "a"}} << ""
                                << "";
    QTest::newRow("no such folder") << Fields{{"path", "/no/such/folder"}} << ""
                                    << "";
}

void ProjectFilesTest::wizardWritesTheProject()
{
    QFETCH(Fields, fields);
    QFETCH(QString, fileName);
    QFETCH(QString, executable);
    const ProjectBench bench;
    Fields typed = {{"projectName", "Straße €"}, {"executableName", "app"}, {"path", bench.path(".")}};
    // The row's fields replace the defaults of the same key: {"executableName", " "} overwrites
    // "app", while the other defaults stay.
    typed.insert(fields);

    bench.runWizard("New Project...", "Vorn Project", typed);

    // Looks at the whole folder, so a stray second file would fail the test too. After a cancelled
    // wizard the joined list is empty.
    QCOMPARE(QDir(bench.path(".")).entryList(QDir::Files).join(','), fileName);
    if (fileName.isEmpty())
        return;
    // The file is compared in full, with its indentation. It states the type even though the user
    // did not choose one.
    QCOMPARE(QString(readFile(bench.path(fileName))),
             "<vornproject>\n <type>Pawn</type>\n <name>Straße €</name>\n <executable>" + executable
                 + "</executable>\n <files/>\n</vornproject>\n");
    QCOMPARE(bench.projectTree(), QStringList{"Straße €"});
}

void ProjectFilesTest::wizardSaysWhatIsMissingAndOffersTheExecutable()
{
    const ProjectBench bench;
    QStringList said;
    QStringList executables;
    // The fields are worked by hand here, as runWizard() would set the texts in one go, without
    // keystrokes and without reading the page in between.
    const DialogUser<QWizard> user([&](QWizard *wizard) {
        auto *kinds = wizard->currentPage()->findChild<QListWidget *>();
        kinds->setCurrentItem(kinds->findItems("Vorn Project", Qt::MatchExactly).first());
        wizard->next();
        QWidget *page = wizard->currentPage();
        const auto field = [page](const char *name) { return page->findChild<QLineEdit *>(name); };
        const auto missing = [&] { said.append(page->findChild<QLabel *>("missing")->text()); };
        field("path")->setText(bench.path("."));
        missing();
        // Key presses count as editing by the user, which setText() does not. The executable's
        // name follows along: "Sign".
        QTest::keyClicks(field("projectName"), "Sign");
        executables.append(field("executableName")->text());
        // End moves the cursor behind the suggested name, so that "-2" is appended to it.
        QTest::keyClick(field("executableName"), Qt::Key_End);
        QTest::keyClicks(field("executableName"), "-2");
        // The project is now called "Signs", but the executable has been edited by hand and must
        // stay "Sign-2".
        QTest::keyClicks(field("projectName"), "s");
        executables.append(field("executableName")->text());
        field("executableName")->clear();
        missing();
        field("path")->setText(bench.path("no such folder"));
        // With the name back in place, the folder is the one thing left to complain about.
        field("executableName")->setText("app");
        missing();
        said.append(wizard->button(QWizard::FinishButton)->isEnabled() ? "Finish" : "no Finish");
        // Closes the wizard, without which choose() below would not return.
        wizard->reject();
    });
    bench.choose("New Project...");
    QCOMPARE(executables, QStringList({"Sign", "Sign-2"}));
    QCOMPARE(said,
             QStringList({"Enter a project name.", "Enter an executable name.",
                          "The folder " + bench.path("no such folder") + " does not exist. Choose one with Browse...",
                          "no Finish"}));
}

void ProjectFilesTest::wizardAsksBeforeReplacingAProject()
{
    const ProjectBench bench;
    // The wizard derives "new.vornproject" from the project name "new", so it meets this file.
    bench.openProject({"old.p"}, "new.vornproject");
    const QByteArray before = readFile(bench.path("new.vornproject"));
    const Fields fields = {{"projectName", "new"}, {"executableName", "app"}, {"path", bench.path(".")}};

    MessageBoxes boxes(QMessageBox::No);
    bench.runWizard("New Project...", "Vorn Project", fields);
    QCOMPARE(boxes.titles, QStringList{"Overwrite existing?"});
    QCOMPARE(readFile(bench.path("new.vornproject")), before);
    // After No the old project is not just intact on disk but still open.
    QCOMPARE(bench.projectTree(), QStringList({"App", "old.p"}));

    boxes.answer = QMessageBox::Yes;
    bench.runWizard("New Project...", "Vorn Project", fields);
    // After Yes the project that was open under this path gives way to the new one, instead of
    // standing beside it.
    QCOMPARE(bench.projectTree(), QStringList{"new"});
}

void ProjectFilesTest::wizardNamesTheNewFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("made");
    // The suffix counts in either letter case, so "main.P" does not become "main.P.p".
    QTest::newRow("suffix in capitals") << "Pawn Source"
                                        << "main.P" << QStringList{"main.P"};
    // A foreign suffix is kept and the right one added, and the leading blank survives. Blanks are
    // refused only where there is nothing else, as in the last row.
    QTest::newRow("another suffix") << "Pawn Include"
                                    << " notes.txt" << QStringList{" notes.txt.inc"};
    QTest::newRow("no suffix") << "Parameter Translation"
                               << "app" << QStringList{"app.VornParameters"};
    QTest::newRow("only blanks") << "Pawn Source"
                                 << "  " << QStringList();
}

void ProjectFilesTest::wizardNamesTheNewFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, made);
    const ProjectBench bench;
    bench.openProject({});

    bench.runWizard("New File...", kind, {{"name", typed}});

    // A new file is opened in an editor as well as listed.
    QCOMPARE(bench.tabTitles(), made);
    QCOMPARE(bench.projectTree(), QStringList("App") + made);
    // Comes last, because it closes the project whose tabs and tree are checked above.
    QCOMPARE(listedOnDisk(bench), made);
}

void ProjectFilesTest::aPathIsListedOnceAndOnlyIfItsFileExists()
{
    const ProjectBench bench;
    IProject *project = bench.openProject({"main.p"});
    // The project lists main.p before the file exists. From here on, creating it means replacing
    // it.
    QVERIFY(writeFile(bench.path("main.p"), "old"));
    MessageBoxes boxes(QMessageBox::Cancel);

    // An empty result says that nothing was created. The user's Cancel must leave the old content
    // alone.
    QVERIFY(project->createNewFile({{"filename", bench.path("main.p")}}).isEmpty());
    QCOMPARE(readFile(bench.path("main.p")), "old");
    boxes.answer = QMessageBox::Yes;
    // Replacing a listed file reports it as created and empties it, but must not list it a second
    // time.
    QCOMPARE(column(project->createNewFile({{"filename", bench.path("main.p")}}), "name"), QStringList{"main.p"});
    QCOMPARE(readFile(bench.path("main.p")), "");
    // The folder does not exist, so the file cannot be written and must not enter the list either.
    QVERIFY(project->createNewFile({{"filename", bench.path("no folder/more.p")}}).isEmpty());

    QCOMPARE(boxes.titles, QStringList({"Overwrite existing?", "Overwrite existing?", "Save Failed"}));
    QCOMPARE(listed(project), QStringList{"main.p"});
    QCOMPARE(listedOnDisk(bench), QStringList{"main.p"});
}

void ProjectFilesTest::replacedFileLosesItsOldEditor()
{
    const ProjectBench bench;
    bench.openProject({"main.p"});
    // The editor opened here holds the text "old". Left open, it could save that text over the
    // new, empty file.
    QVERIFY(writeFile(bench.path("main.p"), "old") && bench.open("main.p"));
    const MessageBoxes boxes(QMessageBox::Yes);

    bench.runWizard("New File...", "Pawn Source", {{"name", "main"}});

    // One tab remains, and the next check shows that it holds the new file's empty text.
    QCOMPARE(bench.tabTitles(), QStringList{"main.p"});
    QCOMPARE(bench.edit()->bytes(), "");
}

void ProjectFilesTest::addsExistingFiles()
{
    const ProjectBench bench;
    for (const char *name : {"real/deep/MAIN.p", "real/deep/sub/part.p", "outside.p"})
        QVERIFY(writeFile(bench.path(name), {}));
    QVERIFY(QFile::link(bench.path("real/deep"), bench.path("link")));
    // The project is opened through the link, while its real folder is one level deeper.
    IProject *project = bench.openProject({"main.p"}, "link/app.VornProject");
    const auto add = [&](const QStringList &names) {
        const DialogUser<QFileDialog> user([&](QFileDialog *dialog) { chooseFiles(dialog, names); });
        return column(project->addExistingFiles(), "name");
    };

    const QByteArray before = readFile(project->fileName());
    QCOMPARE(add({}), QStringList());
    // Choosing nothing must not rewrite the project file.
    QCOMPARE(readFile(project->fileName()), before);
    // MAIN.p counts as the main.p that is already listed, so just the other file is added.
    QCOMPARE(add({"MAIN.p", "sub/part.p"}), QStringList{"part.p"});
    QCOMPARE(add({bench.path("outside.p")}), QStringList{"outside.p"});

    bench.choose("Close Project");
    QVERIFY(bench.open("link/app.VornProject"));
    // The path must start from the real folder: from real/deep, "../../outside.p" reaches the
    // file. Counted from the link it would be "../outside.p", which the system resolves to
    // real/outside.p.
    QCOMPARE(bench.projectTree(), QStringList({"App", "main.p", "sub/part.p", "../../outside.p"}));
    // The project is found under its real path too, although it was opened through the link.
    QCOMPARE(column(bench.project("real/deep/app.VornProject")->files(), "filename").last(), bench.path("outside.p"));
}

void ProjectFilesTest::offersTheKindsOfItsType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("filters");
    // Three kinds can be created, but the dialog for existing files has two filters: includes have
    // none of their own.
    QTest::newRow("Pawn") << "Pawn" << QStringList({"Pawn Source", "Pawn Include", "Parameter Translation"})
                          << QStringList({"Pawn Source File (*.p)", "Parameter Translation (*.VornParameters)"});
    QTest::newRow("none given") << "" << QStringList({"Pawn Source", "Pawn Include", "Parameter Translation"})
                                << QStringList({"Pawn Source File (*.p)", "Parameter Translation (*.VornParameters)"});
    QTest::newRow("Java") << "Java" << QStringList{"Java Source"} << QStringList{"Java Source File (*.java)"};
    // Its letter case counts.
    QTest::newRow("java") << "java" << QStringList() << QStringList();
}

void ProjectFilesTest::offersTheKindsOfItsType()
{
    QFETCH(QString, type);
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, filters);
    const ProjectBench bench;
    // For the row without a type, the element is left out altogether; such a project is treated as
    // Pawn.
    const QByteArray typeElement = type.isEmpty() ? "" : "<type>" + type.toUtf8() + "</type>";
    QVERIFY(writeFile(bench.path("app.VornProject"), "<vornproject>" + typeElement + "</vornproject>"));
    QVERIFY(bench.open("app.VornProject"));
    IProject *project = bench.project();

    QVariantMap settings;
    QWizard wizard;
    // The pages go into a wizard that is not shown, which is enough to count them.
    QCOMPARE(column(project->addNewFileWizardPages(&settings, &wizard), "fileType"), kinds);
    QCOMPARE(wizard.pageIds().size(), kinds.size());

    QStringList offered;
    const DialogUser<QFileDialog> user([&](QFileDialog *dialog) {
        offered = dialog->nameFilters();
        dialog->reject();
    });
    QCOMPARE(project->addExistingFiles(), QList<QVariantMap>());
    QCOMPARE(offered, filters);
    // Where no filter fits the type, the file dialog must not appear at all.
    QCOMPARE(user.count(), filters.isEmpty() ? 0 : 1);
}

void ProjectFilesTest::removesAFileWhateverItsCase()
{
    const ProjectBench bench;
    IProject *project = bench.openProject({"a.p", "A.p", "./b.p", "c.p"});

    // An exact match goes first: with a.p and A.p both listed, A.p is removed and a.p stays.
    QVERIFY(project->removeFile("A.p"));
    // Nothing matches "B.P" exactly, so "./b.p" is taken, without regard to letter case or the
    // leading "./".
    QVERIFY(project->removeFile("B.P"));
    QVERIFY(!project->removeFile("d.p"));

    QCOMPARE(listed(project), QStringList({"a.p", "c.p"}));
    QCOMPARE(listedOnDisk(bench), QStringList({"a.p", "c.p"}));
}

void ProjectFilesTest::keepsWhatItDoesNotKnow()
{
    const ProjectBench bench;
    // The byte F6 is an ö in ISO-8859-1. Saving must turn it into UTF-8 and change the declaration
    // to match.
    QVERIFY(writeFile(bench.path("app.VornProject"), "<?xml version='1.0' encoding='ISO-8859-1'?>"
                                                     "<any><NAME>H\xF6he</NAME><tool level='2'>x</tool></any>"));
    QVERIFY(bench.open("app.VornProject"));
    QCOMPARE(bench.project()->type(), "Pawn");

    // Creating a file makes the project save itself. The unknown root, the capital NAME and the
    // tool element must come through, and a "files" element is added.
    bench.project()->createNewFile({{"filename", bench.path("main.p")}});

    QCOMPARE(readFile(bench.path("app.VornProject")),
             "<?xml version='1.0' encoding='UTF-8'?>\n<any>\n <NAME>Höhe</NAME>\n <tool level=\"2\">x</tool>\n"
             " <files>\n  <file>main.p</file>\n </files>\n</any>\n");
}

void ProjectFilesTest::failedSaveChangesNothing()
{
    const ProjectBench bench;
    IProject *project = bench.openProject({"a.p", "b.p"});
    const QByteArray before = readFile(project->fileName());
    const MessageBoxes boxes;

    // Starts as true, so that the check below proves that removeFile() returned false.
    bool removed = true;
    withFullDisk([&] { removed = project->removeFile("a.p"); });

    QVERIFY(!removed);
    QCOMPARE(boxes.titles, QStringList{"Save Failed"});
    QCOMPARE(readFile(project->fileName()), before);
    // This save works and writes the list held in memory. Had the failed removal dropped a.p
    // there, the file would now list nothing instead of a.p.
    QVERIFY(project->removeFile("b.p"));
    QCOMPARE(listedOnDisk(bench), QStringList{"a.p"});
}

void ProjectFilesTest::badProjectIsRefusedAndLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readOnly");
    // A null array stands for no file at all, which the test tells apart from an empty one with
    // isNull().
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("cut short") << QByteArray("<vornproject><name>App") << false;
    // Permissions do not bind the superuser.
    if (geteuid() != 0)
        QTest::newRow("read-only") << QByteArray("<vornproject/>") << true;
}

void ProjectFilesTest::badProjectIsRefusedAndLeftAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readOnly);
    const ProjectBench bench;
    const QString path = bench.path("app.VornProject");
    if (!content.isNull())
        QVERIFY(writeFile(path, content));
    if (readOnly)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    const MessageBoxes boxes;

    QVERIFY(!bench.open("app.VornProject"));

    // One message box, not several, for one failed opening.
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(bench.projectTree(), QStringList());
    // Trying to open a missing project must not create it. Reading it then gives an empty array,
    // which compares equal to the null one.
    QCOMPARE(QFile::exists(path), !content.isNull());
    QCOMPARE(readFile(path), content);
}

void ProjectFilesTest::windowOpensActivatesAndRemoves()
{
    const ProjectBench bench;
    QVERIFY(!bench.isEnabled("Build"));
    QVERIFY(writeFile(bench.path("first.p"), {}));
    bench.openProject({"first.p"});
    // Both projects are named "App" because openProject() writes that name whatever the file is
    // called.
    bench.openProject({"second.p"}, "other.VornProject");
    auto *tree = bench.toolWindow("Projects")->findChild<QTreeWidget *>();
    QVERIFY(tree->isVisible());
    // Bold marks the active project, which is the one opened last.
    QVERIFY(tree->topLevelItem(1)->font(0).bold());

    tree->setCurrentItem(tree->topLevelItem(0));
    // Return activates a project but opens a file, as the second key press below shows. Both
    // effects are waited for.
    QTest::keyClick(tree, Qt::Key_Return);
    QTRY_VERIFY(tree->topLevelItem(0)->font(0).bold());
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QTest::keyClick(tree, Qt::Key_Return);
    QTRY_COMPARE(bench.tabTitles(), QStringList{"first.p"});

    // The selected file belongs to the project that is not active. Removing it must go by the
    // selection.
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    for (QAction *action : tree->actions()) {
        if (action->text().contains("Remove"))
            action->trigger();
    }
    QVERIFY(bench.open("app.VornProject"));
    // Opening a project again does not list it twice, and the second "App" has lost its file.
    QCOMPARE(bench.projectTree(), QStringList({"App", "first.p", "App"}));

    // Closing the active project makes the remaining one active, so Build stays enabled until that
    // is closed too.
    bench.choose("Close Project");
    QVERIFY(!bench.project() && bench.isEnabled("Build"));
    bench.choose("Close Project");
    QVERIFY(!bench.isEnabled("Build"));
}

WORKBENCH_TEST_MAIN(ProjectFilesTest)
#include "projectfilestest.moc"
