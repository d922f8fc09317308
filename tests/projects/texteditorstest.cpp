/*
 * Drives the editors through the workbench's menu commands and key presses, and compares the
 * files, tab titles and enabled commands that result. A global data table runs every test once per
 * file name. init() builds a new ProjectBench for each run and cleanup() destroys it, so no open
 * file carries over. Most checks read state through the bench; the rest send Scintilla messages
 * straight to the edit widget.
 */
#include "interfaces/host/ieditormanager.h"
#include "interfaces/idocument.h"
#include "interfaces/ieditor.h"
#include "platform/textedit/scintillaeditbase.h"
#include "projectbench.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

using Sci = ScintillaEditBase;

namespace {

// Joins the enabled ones among six commands in a fixed order, so that a single comparison also
// proves the others disabled.
QString enabledCommands(const ProjectBench &bench)
{
    QStringList enabled;
    for (const char *entry : {"Save", "Undo", "Redo", "Cut", "Copy", "Paste"}) {
        if (bench.isEnabled(entry))
            enabled.append(entry);
    }
    return enabled.join(' ');
}

} // namespace

/// The parameters editor and the host's plain text editor must behave alike, so each test runs on both.
class TextEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup() { m_bench.reset(); }

    void keepsEveryByte_data();
    void keepsEveryByte();
    void commandsFollowTheText();
    void commandsFollowTheCurrentEditor();
    void failedSaveKeepsFileAndText();
    void savesUnderAnotherName();
    void findsText();
    void coloursOnlyParameters();

private:
    bool open(const QByteArray &content);

    std::unique_ptr<ProjectBench> m_bench;
    QString m_name;
};

// Rows added here are global: Qt Test repeats each test for both names, and init() fetches the
// current one.
void TextEditorsTest::initTestCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parameters") << "app.VornParameters";
    QTest::newRow("source") << "app.p";
}

void TextEditorsTest::init()
{
    QFETCH_GLOBAL(QString, name);
    m_name = name;
    // The clipboard outlives the bench, and text left in it would enable Paste in the next test.
    QApplication::clipboard()->clear();
    m_bench = std::make_unique<ProjectBench>();
}

// Needs the bench from init(). False if either the writing or the opening fails.
bool TextEditorsTest::open(const QByteArray &content)
{
    return writeFile(m_bench->path(m_name), content) && m_bench->open(m_name);
}

// "typed" holds the bytes that the keys ö and Return must add, in the encoding and line ending of
// the content before them.
void TextEditorsTest::keepsEveryByte_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("typed");
    QTest::newRow("empty") << QByteArray() << QByteArray("ö\n");
    QTest::newRow("zero byte") << QByteArray("before") + '\0' + "after ß" << QByteArray("ö\n");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFß\n") << QByteArray("ö\n");
    // Mixed line endings must stay as they are, yet the new line gets CR LF and ö becomes the
    // single byte F6.
    QTest::newRow("Latin-1 with CR LF") << QByteArray("\xDF\r\n\n") << QByteArray("\xF6\r\n");
}

void TextEditorsTest::keepsEveryByte()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, typed);
    QVERIFY(open(content));

    // The caret goes to the end so that the expected file is simply content followed by typed.
    m_bench->edit()->send(Sci::SCI_DOCUMENTEND);
    QTest::sendKeyEvent(QTest::Click, m_bench->edit(), Qt::Key_Odiaeresis, QString("ö"), Qt::NoModifier);
    QTest::keyClick(m_bench->edit(), Qt::Key_Return);
    m_bench->choose("Save");
    QCOMPARE(readFile(m_bench->path(m_name)), content + typed);

    // Undoing past the saved state modifies the document again, which lets the second save write
    // the original bytes back.
    while (m_bench->isEnabled("Undo"))
        m_bench->choose("Undo");
    m_bench->choose("Save");
    QCOMPARE(readFile(m_bench->path(m_name)), content);
}

void TextEditorsTest::commandsFollowTheText()
{
    QVERIFY(open("text"));
    QCOMPARE(enabledCommands(*m_bench), "");

    QTest::keyClick(m_bench->edit(), 'x');
    QCOMPARE(enabledCommands(*m_bench), "Save Undo");
    // Retried because the title may change only after the event loop has run.
    QTRY_COMPARE(m_bench->tabTitles(), QStringList{m_name + '*'});
    m_bench->choose("Undo");
    QCOMPARE(enabledCommands(*m_bench), "Redo");
    m_bench->choose("Redo");

    // The text is now "xtext", so positions 0 to 2 select "xt".
    m_bench->edit()->send(Sci::SCI_SETSEL, 0, 2);
    QTRY_COMPARE(enabledCommands(*m_bench), "Save Undo Cut Copy");
    m_bench->choose("Copy");
    QCOMPARE(QApplication::clipboard()->text(), "xt");
    // Cutting leaves "ext", and pasting twice in front of it gives "xtxtext".
    m_bench->choose("Cut");
    QTRY_COMPARE(enabledCommands(*m_bench), "Save Undo Paste");
    m_bench->choose("Paste");
    m_bench->choose("Paste");
    m_bench->choose("Save");
    // An image without text must disable Paste.
    QApplication::clipboard()->setImage(QImage(1, 1, QImage::Format_RGB32));

    QTRY_COMPARE(enabledCommands(*m_bench), "Undo");
    QCOMPARE(readFile(m_bench->path(m_name)), "xtxtext");
}

void TextEditorsTest::commandsFollowTheCurrentEditor()
{
    QVERIFY(open("first"));
    // Fetched while it is current, because it is saved later from behind the other editor.
    IDocument *first = PX::getObject<IEditorManager>()->currentEditor()->document();
    QTest::keyClick(m_bench->edit(), 'x');
    m_bench->edit()->send(Sci::SCI_SELECTALL);
    QTRY_COMPARE(enabledCommands(*m_bench), "Save Undo Cut Copy");

    QVERIFY(writeFile(m_bench->path("other " + m_name), "second") && m_bench->open("other " + m_name));
    QCOMPARE(enabledCommands(*m_bench), "");
    QTest::keyClick(m_bench->edit(), 'y');
    // Saving the document in the background must not disable Save for the one in front.
    QVERIFY(first->save({}));
    QCOMPARE(enabledCommands(*m_bench), "Save Undo");

    // The link leads back to the same folder, so this is a second path to the first file. It must
    // bring up the existing tab, with its undo history and selection, and not open a third.
    QVERIFY(QFile::link(m_bench->path("."), m_bench->path("link")) && m_bench->open("link/" + m_name));
    QCOMPARE(m_bench->tabTitles().size(), 2);
    QCOMPARE(enabledCommands(*m_bench), "Undo Cut Copy");
}

void TextEditorsTest::failedSaveKeepsFileAndText()
{
    QVERIFY(open("the old content"));
    QTest::keyClick(m_bench->edit(), 'x');
    const MessageBoxes boxes(QMessageBox::Save);

    // Closing asks first, and the answer Save then fails on the full disk. The tab must stay open
    // and modified, or the typed text would be lost.
    withFullDisk([this] { m_bench->choose("Close"); });

    QCOMPARE(boxes.titles, QStringList({"Unsaved Changes", "Save Failed"}));
    QCOMPARE(readFile(m_bench->path(m_name)), "the old content");
    QCOMPARE(m_bench->tabTitles(), QStringList{m_name + '*'});
}

void TextEditorsTest::savesUnderAnotherName()
{
    QVERIFY(open("text"));
    QTest::keyClick(m_bench->edit(), 'x');
    IDocument *document = PX::getObject<IEditorManager>()->currentEditor()->document();
    QStringList answer;
    // Holds "answer" by reference, so the assignment further down changes what the next dialog
    // gets. Until then it chooses no file.
    const DialogUser<QFileDialog> user([&](QFileDialog *dialog) { chooseFiles(dialog, answer); });

    QVERIFY(!document->saveAs({}));
    QVERIFY(document->isModified());

    answer = QStringList{m_bench->path("copy " + m_name)};
    m_bench->choose("Save As...");
    QCOMPARE(m_bench->tabTitles(), QStringList{"copy " + m_name});
    QCOMPARE(readFile(answer.first()), "xtext");
    QCOMPARE(readFile(m_bench->path(m_name)), "text");
}

// Positions count UTF-8 bytes. With ö taking two, the words start at 0, 7 and 14.
void TextEditorsTest::findsText()
{
    QVERIFY(!m_bench->isEnabled("Find..."));
    QVERIFY(open("Höhe, höhe, HöHE"));
    m_bench->choose("Find...");
    const auto *bar = m_bench->window()->findChild<QWidget *>("FindBar");
    const auto matchAfter = [&](const char *entry) {
        m_bench->choose(entry);
        return m_bench->edit()->send(Sci::SCI_GETSELECTIONSTART);
    };
    QVERIFY(bar->isVisible());

    bar->findChild<QLineEdit *>()->setText("höhe");
    QCOMPARE(matchAfter("Find Next"), 0);
    QCOMPARE(matchAfter("Find Next"), 7);
    QCOMPARE(matchAfter("Find Previous"), 0);
    // Searching back from the first match wraps round to the last.
    QCOMPARE(matchAfter("Find Previous"), 14);
    // With the box checked, case counts. From 14 the search wraps and passes over "Höhe" to the
    // only exact match, at 7.
    bar->findChild<QCheckBox *>()->setChecked(true);
    QCOMPARE(matchAfter("Find Next"), 7);

    bar->findChild<QLineEdit *>()->setText("Tiefe");
    // A failed search leaves the selection where it was.
    QCOMPARE(matchAfter("Find Next"), 7);
    QCOMPARE(bar->findChild<QLabel *>("resultLabel")->text(), "Not found");
}

void TextEditorsTest::coloursOnlyParameters()
{
    // Tag, attribute, quoted value, text and comment.
    QVERIFY(open("<a b=\"1\">x<!--c--></a>"));
    ScintillaEditBase *edit = m_bench->edit();
    // Scintilla styles text on demand, so the whole document is styled here before any style is
    // read.
    edit->send(Sci::SCI_COLOURISE, 0, -1);
    QList<int> styles;
    for (const int position : {1, 3, 5, 9, 10})
        styles.append(int(edit->send(Sci::SCI_GETSTYLEAT, position)));

    const bool parameters = m_name.endsWith(".VornParameters");
    // The styles follow the order of the positions above. The plain editor leaves everything in
    // style 0.
    QCOMPARE(styles, parameters ? QList<int>({1, 3, 6, 0, 9}) : QList<int>({0, 0, 0, 0, 0}));
    QCOMPARE(edit->send(Sci::SCI_STYLEGETFORE, 1) == 0x8000, parameters);
    QCOMPARE(bool(edit->send(Sci::SCI_STYLEGETITALIC, 3)), parameters);
}

WORKBENCH_TEST_MAIN(TextEditorsTest)
#include "texteditorstest.moc"
