/*
 * Checks how a line of build output is taken apart into file and line number, and that the output
 * window acts on it. The first test feeds single messages to placeInMessage(); the second fills
 * the window of a running workbench and follows its messages by mouse and by keyboard.
 */
#include "atelion/projects/buildoutput.h"
#include "atelion/editors/texteditor.h"
#include "interfaces/host/ieditormanager.h"
#include "platform/textedit/scintillaeditbase.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>

/// A compiler's message leads to its place in the source.
class BuildOutputTest : public QObject
{
    Q_OBJECT

private slots:
    void findsThePlaceInAMessage_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("lineNumber");
        QTest::newRow("error, relative") << "main.p(12) : error 017: undefined symbol \"x\""
                                         << "/src/main.p" << 12;
        // Of a range, the first line counts. The absolute name stays as it is, although a folder
        // is passed.
        QTest::newRow("warning over a range") << "/other/lib.inc(3 -- 5) : warning 203: symbol is never used"
                                              << "/other/lib.inc" << 3;
        QTest::newRow("fatal error, name with a space") << "my lib/a b.p(7) : fatal error 100: cannot read from file"
                                                        << "/src/my lib/a b.p" << 7;
        QTest::newRow("no place") << "Build failed."
                                  << "" << 0;
        // A number in brackets is not enough; here no colon and message follow it.
        QTest::newRow("a number in brackets, but no message") << "Building speed(2).amx"
                                                              << "" << 0;
    }

    void findsThePlaceInAMessage()
    {
        QFETCH(QString, line);
        QFETCH(QString, fileName);
        QFETCH(int, lineNumber);
        // Relative names are resolved against this folder, so "main.p" gives "/src/main.p".
        const std::optional<SourcePlace> place = placeInMessage(line, "/src");
        QCOMPARE(place ? place->fileName : QString(), fileName);
        QCOMPARE(place ? place->line : 0, lineNumber);
    }

    void aClickOrReturnOpensTheFileAtTheLine()
    {
        const QTemporaryDir sources;
        QVERIFY(writeFile(sources.filePath("main.p"), "one\ntwo\nthree\nfour\nfive\nsix\n"));
        TestWorkbench workbench;
        workbench.start<>();
        // The clicks below need a window that is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(workbench.window()));
        auto *output = PX::getObject<BuildOutput>();
        output->setFolder(sources.path());
        output->addLine("Building main.amx");
        output->addLine("main.p(4) : error 017: undefined symbol \"four\"");
        output->addLine("main.p(2) : warning 203: symbol is never used: \"two\"");
        auto *text = qobject_cast<QPlainTextEdit *>(workbench.toolWindow("BuildOutput"));
        QVERIFY(text && text->isVisible());

        // Gives 0 when the current editor is no text editor. Scintilla counts lines from 0, so a
        // caret in the fourth line is reported as 3 and returned as 4.
        const auto currentLine = [] {
            auto *editor = dynamic_cast<TextEditor *>(PX::getObject<IEditorManager>()->currentEditor());
            if (!editor)
                return 0;
            const long position = editor->edit()->send(ScintillaEditBase::SCI_GETCURRENTPOS);
            return int(editor->edit()->send(ScintillaEditBase::SCI_LINEFROMPOSITION, position)) + 1;
        };
        // Blocks count from 0 in the order of the addLine() calls. Ten pixels to the right of the
        // line's start lies on its text.
        const auto pointOfLine = [text](int block) {
            QTextCursor cursor(text->document()->findBlockByNumber(block));
            return text->cursorRect(cursor).center() + QPoint(10, 0);
        };

        // The first line names no place, so clicking it must open nothing.
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, pointOfLine(0));
        QCOMPARE(workbench.tabs()->count(), 0);
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, pointOfLine(1));
        QCOMPARE(workbench.tabTitles(), QStringList{"main.p"});
        QCOMPARE(currentLine(), 4);

        text->setFocus();
        QTextCursor cursor(text->document()->findBlockByNumber(2));
        text->setTextCursor(cursor);
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(workbench.tabTitles(), QStringList{"main.p"});
        QCOMPARE(currentLine(), 2);
    }
};

WORKBENCH_TEST_MAIN(BuildOutputTest)
#include "buildoutputtest.moc"
