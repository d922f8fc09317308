/*
 * Drives the Build, Run, Stop and Provision... entries of a running workbench, with shell scripts
 * in place of the Pawn compiler and a simulated radar at the other end of the channel. init()
 * gives each test a new bench with one source and a copying compiler; the test adds files, opens a
 * project, chooses an entry and then reads the build output, the program file and the commands the
 * radar got. An entry returns after its dialogs have closed, so the DialogUser or MessageBoxes
 * that answers them has to exist before the entry is chosen.
 */
#include "atelion/projects/pawnenvironment.h"
#include "interfaces/host/ivornbuildtool.h"
#include "interfaces/idebugger.h"
#include "interfaces/iproject.h"
#include "platform/textedit/scintillaeditbase.h"
#include "projectbench.h"
#include "tests/radar/benchfiles.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/input.h"
#include "tests/support/testmain.h"
#include "vornkit/apps/project/savemodifiedfilesdialog.h"
#include "vornkit/apps/project/vorncodeproject.h"
#include "vornkit/transfer/engine/transfertimeouts.h"
#include "vornkit/transfer/files/filetransferdialog.h"

#include <QDomElement>
#include <QInputDialog>
#include <QScopedValueRollback>
#include <QTreeWidget>

using namespace std::chrono_literals;

namespace {

/// A compiler whose program is the text of its source.
constexpr char copyingCompiler[] = R"(/bin/cat "$1" > "$output")";

/// Delivers the file that its element in the project file names.
class ExtraFileTool : public QObject, public IVornBuildTool
{
    Q_OBJECT
    Q_INTERFACES(IVornBuildTool)

public:
    // Constructing the tool is enough to take part in builds, as it registers itself with the
    // application services.
    ExtraFileTool() { PX::ApplicationServices::instance()->addObject(this); }

    QObject *object() override { return this; }
    // Resolves the name against the project's folder, not the working directory: "out/font.bin" in
    // /x/app.VornProject gives /x/out/font.bin. The element must have been read first, since an
    // empty name would give the folder itself.
    QStringList build(IProject *project, const QStringList &) override
    {
        return {QFileInfo(project->fileName()).dir().filePath(m_file)};
    }
    // Other elements pass by without effect. A second "extra" would replace the first, so the tool
    // holds one file.
    void loadProjectSettings(IProject *, const QDomElement &element) override
    {
        if (element.tagName() == "extra")
            m_file = element.text();
    }

private:
    QString m_file;
};

} // namespace

class BuildTest : public QObject
{
    Q_OBJECT

private slots:
    // The timeout is global and stays short for the whole test program; refusedActivationIsTold()
    // puts the default back while it runs.
    void initTestCase() { transferTimeouts.exchange = 50ms; }
    void init();
    // The old bench has to go here. The assignment in init() constructs the new one before it
    // deletes what the pointer held, so two workbenches would exist at once.
    void cleanup() { m_bench.reset(); }

    void callsTheCompiler();
    void joinsSeveralSources();
    void failedBuildKeepsTheProgramAndRunsNothing_data();
    void failedBuildKeepsTheProgramAndRunsNothing();
    void stopEndsAHangingCompiler();
    void withoutCompilerOnlyAKnownProgramCounts_data();
    void withoutCompilerOnlyAKnownProgramCounts();
    void saveQuestion_data();
    void saveQuestion();
    void failedSaveStopsTheCommand();
    void exampleRunsWithoutCompilerUntilItsProjectGoes();
    void provisionsWithTheToolsFiles();
    void refusedActivationIsTold();
    void badExecutableNameReachesNoRadar_data();
    void badExecutableNameReachesNoRadar();
    void cancelledUploadFreesTheChannel();
    void compatibilityQueryRespectsTheClaim();

private:
    void provision() const;
    // Relies on a new command starting with empty output: withoutCompilerOnlyAKnownProgramCounts()
    // builds twice and must not find the success of the first build after the second.
    bool hasBuilt() const { return m_bench->buildOutput().contains("Build succeeded."); }

    std::unique_ptr<ProjectBench> m_bench;
};

void BuildTest::init()
{
    m_bench = std::make_unique<ProjectBench>();
    // With the copying compiler, a project of this one source yields a program with the text
    // "main". Several tests compare with that text.
    QVERIFY(writeFile(m_bench->path("main.p"), "main"));
    m_bench->installCompiler(copyingCompiler);
}

// Accepts whichever radar the dialog preselects, which will do while there is a single rig. With
// two rigs a test has to pick by device id, as provisionsWithTheToolsFiles() does.
void BuildTest::provision() const
{
    const DialogUser<QInputDialog> user(&QDialog::accept);
    m_bench->choose("Provision...");
}

void BuildTest::callsTheCompiler()
{
    // A shell would split this name at the blank and the semicolon and expand the $(b). It has to
    // arrive as one argument, and its capital suffix still has to count as a source.
    QVERIFY(writeFile(m_bench->path("a; $(b).P"), "source"));
    m_bench->openProject({"a; $(b).P", "other.pp", "other.inc"});
    // printf repeats its format for each argument, so every argument gets a line of its own in
    // brackets. The warning ends without a line break, yet "Build succeeded." must start a new
    // line.
    m_bench->installCompiler(R"(printf '[%s]\n' "$@"; printf 'a.p(1) : warning 203' >&2; echo made > "$output")");
    // After the renaming, the PATH no longer leads to a compiler, so the build can succeed only
    // through the setting. The new name holds a blank as well.
    QVERIFY(QFile::rename(m_bench->path("bin/pawncc"), m_bench->path("my compiler")));
    QSettings().setValue(PawnEnvironment::compilerKey, m_bench->path("my compiler"));

    m_bench->choose("Build");

    const QStringList lines = m_bench->buildOutput().split('\n');
    QCOMPARE(lines.mid(1, 3), QStringList({'[' + m_bench->path("a; $(b).P") + ']', "[-p]",
                                           "[-i" + buildPath("share/atelion/pawn/include") + ']'}));
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({"a.p(1) : warning 203", "Build succeeded."}));
    QVERIFY(m_bench->toolWindow("BuildOutput")->isVisible());
    QCOMPARE(readFile(m_bench->path("app.amx")), "made\n");
}

void BuildTest::joinsSeveralSources()
{
    m_bench->openProject({"main.p", "sub/more.p"});
    m_bench->choose("Build");
    // The copied program shows what the compiler was handed: a joining source that includes the
    // project's sources by absolute path, in project order. "sub/more.p" need not exist, because
    // the script copies the includes without following them.
    QCOMPARE(QString(readFile(m_bench->path("app.amx"))),
             QString("#include \"%1\"\n#include \"%2\"\n").arg(m_bench->path("main.p"), m_bench->path("sub/more.p")));
}

void BuildTest::failedBuildKeepsTheProgramAndRunsNothing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("compiler");
    QTest::addColumn<QString>("message");
    const QStringList main = {"main.p"};
    QTest::newRow("error") << main << QByteArray("echo 'error 017' >&2; exit 1") << "error 017";
    // The script writes part of a program and then kills itself, so the old program survives only
    // if the output is not put in its place before the compiler has ended well.
    QTest::newRow("crash") << main << QByteArray(R"(echo half > "$output"; kill -KILL $$)") << "crashed";
    // An exit code of 0 is not enough for success; a program must have been written too.
    QTest::newRow("no output") << main << QByteArray("true") << "wrote no program";
    QTest::newRow("no source") << QStringList{"a.inc"} << QByteArray(copyingCompiler) << "nothing to compile";
    // Several sources are joined by lines such as #include "a.p", and a quotation mark in a name
    // would end the string early. The build has to refuse the name.
    QTest::newRow("name that ends its include line")
        << QStringList{"main.p", "a\".p"} << QByteArray(copyingCompiler) << "quotation mark";
}

void BuildTest::failedBuildKeepsTheProgramAndRunsNothing()
{
    QFETCH(QStringList, files);
    QFETCH(QByteArray, compiler);
    QFETCH(QString, message);
    // The earlier program stands in for the result of a former build. Run must neither replace it
    // nor start it when the new build fails.
    QVERIFY(writeFile(m_bench->path("app.amx"), "old"));
    m_bench->openProject(files);
    m_bench->installCompiler(compiler);

    m_bench->choose("Run");

    QVERIFY2(m_bench->buildOutput().contains(message) && !hasBuilt(), qPrintable(m_bench->buildOutput()));
    QCOMPARE(readFile(m_bench->path("app.amx")), "old");
    QVERIFY(PX::getObject<IDebugger>()->isIdle());
}

void BuildTest::stopEndsAHangingCompiler()
{
    m_bench->openProject({"main.p"});
    // The exec turns the script's own process into the sleep, so ending the compiler leaves no
    // child running. The path is absolute because the bench's PATH lacks the system folders.
    m_bench->installCompiler("echo thinking; exec /bin/sleep 600");
    QTimer user;
    // choose("Run") does not return until the build is over, so Stop has to come from a timer that
    // fires meanwhile. It waits for "thinking", which proves that the compiler has started.
    user.callOnTimeout([this] {
        if (m_bench->buildOutput().endsWith("thinking")) {
            m_bench->choose("Stop");
            // Right after Stop the command is still winding up, and until it has ended no other
            // build may start and the project may not be closed.
            QVERIFY(!m_bench->isEnabled("Build") && !m_bench->isEnabled("Close Project"));
        }
    });
    user.start(5ms);

    m_bench->choose("Run");

    QVERIFY(m_bench->buildOutput().endsWith("The compiler was stopped.\nBuild failed."));
    QVERIFY(m_bench->isEnabled("Run") && !m_bench->isEnabled("Stop"));
}

void BuildTest::withoutCompilerOnlyAKnownProgramCounts_data()
{
    QTest::addColumn<QString>("changed");
    QTest::addColumn<bool>("builds");
    // A finished program counts as known while it, its record, its source and the files included
    // from there are unchanged. The rows change one file each, and this one is not among them.
    QTest::newRow("a file that is no source") << "app.VornParameters" << true;
    QTest::newRow("the source") << "main.p" << false;
    QTest::newRow("an include of an include") << "sub/inner.inc" << false;
    QTest::newRow("the program") << "app.amx" << false;
    QTest::newRow("the record") << "app.amx.sha256" << false;
}

void BuildTest::withoutCompilerOnlyAKnownProgramCounts()
{
    QFETCH(QString, changed);
    QVERIFY(writeFile(m_bench->path("main.p"), "#include <vorn>\n#include \"sub/outer.inc\"\n"));
    // Inner is named without quotation marks or suffix and includes outer in turn. The search for
    // includes has to find it in "sub" and still come to an end: main.p, outer, inner, outer
    // again.
    QVERIFY(writeFile(m_bench->path("sub/outer.inc"), "#include inner\n"));
    QVERIFY(writeFile(m_bench->path("sub/inner.inc"), "#tryinclude \"outer\"\n"));
    m_bench->openProject({"main.p"});
    m_bench->choose("Build");
    QVERIFY(hasBuilt());

    // The compiler may go only now, as the first build needed it to make the program and its
    // record.
    QVERIFY(QFile::remove(m_bench->path("bin/pawncc")));
    QVERIFY(writeFile(m_bench->path(changed), "changed"));
    m_bench->choose("Build");

    QTEST(hasBuilt(), "builds");
    QVERIFY(m_bench->buildOutput().contains("No Pawn compiler was found"));
    // The advice to install a compiler belongs to the failure. When the known program is used, the
    // output just says that no compiler was found.
    QCOMPARE(m_bench->buildOutput().contains("put it on the PATH"), !hasBuilt());
}

void BuildTest::saveQuestion_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("tabs");
    // The 'x' is typed before the text, hence "xmain". An asterisk marks a modified tab:
    // stranger.p keeps its own even after Save All, since it is not part of the project.
    QTest::newRow("save") << "Save All" << QByteArray("xmain") << "app.VornParameters main.p stranger.p*";
    QTest::newRow("do not") << "Do not save" << QByteArray("main") << "app.VornParameters* main.p* stranger.p*";
    // The empty program stands for a missing file: after Cancel nothing is built.
    QTest::newRow("cancel") << "Cancel" << QByteArray() << "app.VornParameters* main.p* stranger.p*";
}

void BuildTest::saveQuestion()
{
    QFETCH(QString, button);
    // "./main.p" names the first file again. Taken for a second source, it would turn the program
    // into two include lines instead of the source's text.
    m_bench->openProject({"main.p", "app.VornParameters", "./main.p"});
    QVERIFY(writeFile(m_bench->path("app.VornParameters"), {}) && writeFile(m_bench->path("stranger.p"), {}));
    for (const char *name : {"app.VornParameters", "main.p", "stranger.p"}) {
        QVERIFY(m_bench->open(name));
        QTest::keyClick(m_bench->edit(), 'x');
    }
    QStringList asked;
    const DialogUser<SaveModifiedFilesDialog> user([&](QDialog *dialog) {
        for (QTreeWidgetItemIterator item(dialog->findChild<QTreeWidget *>()); *item; ++item)
            asked.append((*item)->text(0));
        pressButton(dialog, button);
    });

    m_bench->choose("Build");

    // The question lists the files in project order, although the tabs were opened the other way
    // round, and leaves out stranger.p.
    QCOMPARE(asked, QStringList({m_bench->path("main.p"), m_bench->path("app.VornParameters")}));
    QTEST(readFile(m_bench->path("app.amx")), "program");
    QTEST(m_bench->tabTitles().join(' '), "tabs");
}

void BuildTest::failedSaveStopsTheCommand()
{
    RadarRig rig;
    QVERIFY(writeFile(m_bench->path("sub/more.inc"), {}));
    m_bench->openProject({"main.p", "sub/more.inc"});
    QVERIFY(m_bench->open("sub/more.inc"));
    QTest::keyClick(m_bench->edit(), 'x');
    // The folder goes while its file is open and modified, so Save All has nowhere to write. The
    // failure must stop the command before it compiles or talks to the radar.
    QVERIFY(QDir(m_bench->path("sub")).removeRecursively());
    const DialogUser<SaveModifiedFilesDialog> user([](QDialog *dialog) { pressButton(dialog, "Save All"); });
    const MessageBoxes boxes;

    provision();

    QCOMPARE(boxes.titles, QStringList{"Save Failed"});
    QVERIFY(!QFile::exists(m_bench->path("app.amx")));
    QCOMPARE(rig.radar.commands, QStringList());
}

void BuildTest::exampleRunsWithoutCompilerUntilItsProjectGoes()
{
    QVERIFY(QFile::remove(m_bench->path("bin/pawncc")));
    for (const QFileInfo &file : QDir(buildPath("share/atelion/examples/speed-sign")).entryInfoList(QDir::Files))
        QVERIFY(writeFile(m_bench->path(file.fileName()), readFile(file.filePath())));
    auto *debugger = PX::getObject<IDebugger>();
    // Three ways to end a run: stopping it, opening another project and closing its own. All must
    // leave the same state behind.
    const std::function<void()> endings[] = {[this] { m_bench->choose("Stop"); }, [this] { m_bench->openProject({}); },
                                             [this] { m_bench->choose("Close Project"); }};

    for (const auto &end : endings) {
        QVERIFY(m_bench->open("speed-sign.VornProject"));
        m_bench->choose("Run");
        QVERIFY2(m_bench->buildOutput().contains("is used as it is"), qPrintable(m_bench->buildOutput()));
        QVERIFY(!debugger->isIdle() && !m_bench->isEnabled("Run"));
        // value(0) gives an empty name when the list is empty, so the check below fails instead of
        // the access crashing.
        const QFileInfo translation(debugger->settings().value(RunSetting::parameterFiles).toStringList().value(0));
        QVERIFY(translation.isFile());

        end();
        QVERIFY(debugger->isIdle() && m_bench->isEnabled("Run") && !m_bench->isEnabled("Stop"));
        // The translation file was made for the run in a folder of its own, and the whole folder
        // has to go with it.
        QVERIFY(!translation.dir().exists());
    }
}

void BuildTest::provisionsWithTheToolsFiles()
{
    RadarRig other;
    RadarRig rig;
    const BenchFiles &files = rig.radar.module<BenchFiles>();
    // The tool must exist before the project is opened, or it would miss the "extra" element.
    const ExtraFileTool tool;
    QVERIFY(writeFile(m_bench->path("out/font.bin"), "font"));
    // A translation cut short must cost a message but not the upload: the comparison of the
    // received files shows that it was left out and the rest was sent.
    QVERIFY(writeFile(m_bench->path("out/a.b.VornParameters"), "<vornSettingsMap><setting"));
    // Only the last suffix is exchanged to find the translation, so "a.b.amx" leads to
    // "a.b.VornParameters". The radar gets the files without their folder "out".
    QVERIFY(writeFile(m_bench->path("app.VornProject"),
                      "<p><executable>out/a.b.amx</executable><files><file>main.p</file></files>"
                      "<extra>out/font.bin</extra></p>"));
    QVERIFY(m_bench->open("app.VornProject"));
    const QSignalSpy messages(rig.openChannel()->object(), SIGNAL(message(QObject *, QString, QVariantMap)));
    const MessageBoxes boxes;
    const DialogUser<QInputDialog> user([&](QInputDialog *dialog) {
        // Two radars are on offer, so the entry that holds this rig's device id is picked. The
        // other must receive no command.
        dialog->setTextValue(dialog->comboBoxItems().filter(rig.device()->deviceId()).first());
        dialog->accept();
    });

    m_bench->choose("Provision...");

    QCOMPARE(files.receivedFiles(), (QMap<QString, QByteArray>{{"a.b.amx", "main"}, {"font.bin", "font"}}));
    // The activation may follow after the entry has returned, so this waits for it, and the
    // message is read afterwards.
    QTRY_COMPARE(rig.radar.commandsOf("ACTIVATEAPP"), QStringList{"ACTIVATEAPP a.b.amx"});
    QCOMPARE(messages.value(0).value(1).toString(), "virtualMachineRestarted");
    QVERIFY(m_bench->buildOutput().contains("a.b.VornParameters is missing, empty or not well-formed"));
    QCOMPARE(other.radar.commands, QStringList());
}

void BuildTest::refusedActivationIsTold()
{
    // A refusal has to arrive as an answer before the exchange times out, so the default time
    // applies here. The rollback brings the short one back even where a check leaves the test
    // early.
    const QScopedValueRollback patient(transferTimeouts.exchange, TransferTimeouts().exchange);
    RadarRig rig;
    rig.radar.module<BenchFiles>();
    rig.radar.faults.refused = {"ACTIVATEAPP"};
    m_bench->openProject({"main.p"});
    const MessageBoxes boxes;

    provision();

    const QString text =
        "The application was uploaded, but not started. The radar refused to activate the application.";
    QTRY_VERIFY(boxes.texts.contains(text));
    QVERIFY(m_bench->buildOutput().endsWith(text));
    // A refusal must release the channel as well; no owner means that the next command can claim
    // it.
    QVERIFY(rig.openChannel()->isClaimedBy(nullptr));
}

void BuildTest::badExecutableNameReachesNoRadar_data()
{
    QTest::addColumn<QByteArray>("executable");
    QTest::addColumn<QString>("message");
    // The character references become a carriage return and a line feed once the XML is read. Sent
    // as it is, the name would end its command line and start another with ERASE.
    QTest::newRow("a second command") << QByteArray("a&#13;&#10;ERASE b.amx") << "control character";
    // A program of this name would be written over the project's source.
    QTest::newRow("a source") << QByteArray("main.p") << "must end in";
}

void BuildTest::badExecutableNameReachesNoRadar()
{
    QFETCH(QByteArray, executable);
    QFETCH(QString, message);
    RadarRig rig;
    QVERIFY(writeFile(m_bench->path("app.VornProject"),
                      "<p><executable>" + executable + "</executable><files><file>main.p</file></files></p>"));
    QVERIFY(m_bench->open("app.VornProject"));

    provision();

    QVERIFY2(m_bench->buildOutput().contains(message), qPrintable(m_bench->buildOutput()));
    QCOMPARE(rig.radar.commands, QStringList());
}

void BuildTest::cancelledUploadFreesTheChannel()
{
    RadarRig rig;
    // Without an answer to RECEIVEFILES the upload cannot finish, which leaves the dialog open for
    // the user to cancel.
    rig.radar.faults.ignored = {"RECEIVEFILES"};
    m_bench->openProject({"main.p"});
    const DialogUser<FileTransferDialog> user(&QDialog::reject);

    provision();

    QCOMPARE(user.count(), 1);
    QVERIFY(m_bench->buildOutput().endsWith("Provisioning failed: the application was not uploaded."));
    QVERIFY(rig.openChannel()->isClaimedBy(nullptr));
    QCOMPARE(rig.radar.commandsOf("ACTIVATEAPP"), QStringList());
}

void BuildTest::compatibilityQueryRespectsTheClaim()
{
    RadarRig rig;
    ICommsChannel *channel = rig.openChannel();
    VornCodeProject project;

    // The test object itself holds the claim. The query must neither take it over nor send
    // anything meanwhile.
    QVERIFY(channel->claim("Busy", this));
    project.checkCompatibility(channel);
    QVERIFY(channel->isClaimedBy(this));

    channel->release();
    project.checkCompatibility(channel);
    // A single INFO after two queries shows that the first was dropped, not put off until the
    // release.
    QTRY_COMPARE(rig.radar.commands, QStringList{"INFO"});
    QVERIFY(channel->isClaimedBy(nullptr));
}

WORKBENCH_TEST_MAIN(BuildTest)
#include "buildtest.moc"
