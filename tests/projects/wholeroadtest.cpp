/*
 * Walks through the whole workflow in one test: create a project, build it, run it on a simulated
 * device, change a setting, and provision a simulated radar. Each stage uses what the one before
 * it left behind, so their order is fixed. The compiler is a shell command that compares the
 * source with the example and then copies out a finished program. Helper objects answer the
 * dialogs, and each must exist before the command that opens its dialog.
 */
#include "platform/textedit/scintillaeditbase.h"
#include "projectbench.h"
#include "tests/radar/benchfiles.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/input.h"
#include "tests/support/testmain.h"
#include "tests/support/trees.h"
#include "vornkit/apps/project/savemodifiedfilesdialog.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QTreeWidget>
#include <QWizard>

namespace {

// In milliseconds, for steps that wait on the running program or its settings.
constexpr int patience = 30000;

QString example(const QString &suffix)
{
    return sourcePath("examples/speed-sign/speed-sign." + suffix);
}

/// The row of the current editor's tree; null until it is there.
QTreeWidgetItem *settingRow(const ProjectBench &bench, const QString &label)
{
    const auto *tree = bench.tabs()->currentWidget()->findChild<QTreeWidget *>();
    return tree ? findItem(tree, label) : nullptr;
}

} // namespace

/// From the wizard to the radar, in the language that ROAD_LANGUAGE names.
class WholeRoadTest : public QObject
{
    Q_OBJECT

private slots:
    void fromWizardToRadar();
};

void WholeRoadTest::fromWizardToRadar()
{
    const bool german = qgetenv("ROAD_LANGUAGE") == "de_DE";
    const ProjectBench bench;
    // It knows one program, and refuses any other source.
    bench.installCompiler(
        QString(R"(/usr/bin/cmp "$1" '%1' && /bin/cat '%2' > "$output")").arg(example("p"), example("amx")).toUtf8());

    // Make the project and its files.
    bench.runWizard("New Project...", "Vorn Project",
                    {{"projectName", "Sign"}, {"executableName", "sign"}, {"path", bench.path(".")}});
    // Written before the dialog opens, since only an existing file can be added.
    QVERIFY(writeFile(bench.path("sign.VornParameters"), readFile(example("VornParameters"))));
    const DialogUser<QFileDialog> adds([](QFileDialog *dialog) { chooseFiles(dialog, {"sign.VornParameters"}); });
    bench.choose("Add Existing Files...");
    bench.runWizard("New File...", "Pawn Source", {{"name", "main"}});
    QCOMPARE(bench.projectTree(), QStringList({"Sign", "sign.VornParameters", "main.p"}));

    // Write the source, and save it only when the build asks.
    QApplication::clipboard()->setText(readFile(example("p")));
    bench.choose("Paste");
    const DialogUser<SaveModifiedFilesDialog> saves([](QDialog *dialog) { pressButton(dialog, "Save All"); });
    bench.choose("Build");
    QVERIFY2(bench.buildOutput().endsWith("Build succeeded."), qPrintable(bench.buildOutput()));

    // Run it, and change a setting there.
    const auto *devices = qobject_cast<QTreeWidget *>(bench.toolWindow("Fleetdesk"));
    bench.choose("Run");
    QTRY_VERIFY_WITH_TIMEOUT(bench.serialOutput().contains("speed sign ready, limit 50"), patience);
    doubleClickItem(findChildItem(findItem(devices, "Vorn Simulated Device"), "Configuration"));
    const QString limit = german ? "Höchstgeschwindigkeit" : "Speed limit";
    // The row appears some time after the double click, so it is looked up again until it is
    // found.
    QTRY_VERIFY_WITH_TIMEOUT(settingRow(bench, limit), patience);
    QCOMPARE(settingRow(bench, german ? "Einheit" : "Units")->text(1),
             german ? "Kilometer pro Stunde" : "Kilometres per hour");
    clickItem(settingRow(bench, limit), 1);
    // One step up from 50 gives the 51 that the program reports.
    QTest::keyClick(bench.tabs()->currentWidget()->findChild<QAbstractSpinBox *>(), Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(bench.serialOutput().contains("settings changed, limit 51"), patience);

    // Stopping must remove the device and close its settings tab, which leaves only the source.
    bench.choose("Stop");
    QCOMPARE(devices->topLevelItemCount(), 0);
    QCOMPARE(bench.tabTitles(), QStringList{"main.p"});

    // Provision it.
    RadarRig rig;
    const BenchFiles &radarFiles = rig.radar.module<BenchFiles>();
    // Accepts the dialog with whatever it has preselected.
    const DialogUser<QInputDialog> choosesRadar(&QDialog::accept);
    const MessageBoxes boxes;
    bench.choose("Provision...");

    // The parameters file itself is not sent; its two translations go instead.
    const QMap<QString, QByteArray> received = radarFiles.receivedFiles();
    QCOMPARE(received.keys(), QStringList({"sign.amx", "sign.de", "sign.en"}));
    QCOMPARE(received["sign.amx"], readFile(example("amx")));
    QVERIFY(received["sign.de"].contains("Höchstgeschwindigkeit") && !received["sign.de"].contains("Speed limit"));
    QVERIFY(received["sign.en"].contains("Speed limit"));
    // Retried because the last command may still be on its way.
    QTRY_COMPARE(rig.radar.commands.last(), "ACTIVATEAPP sign.amx");
    QCOMPARE(boxes.titles, QStringList{"Complete"});
    // Only the build asked to save; running and provisioning found nothing modified.
    QCOMPARE(saves.count(), 1);
}

// The sandbox is declared first and so outlives the application. LANGUAGE has to be set before the
// QApplication exists.
int main(int argc, char **argv)
{
    const Sandbox sandbox;
    // Qt reads the system's language once, so each language needs a process of its own.
    qputenv("LANGUAGE", qgetenv("ROAD_LANGUAGE"));
    QApplication application(argc, argv);
    WholeRoadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "wholeroadtest.moc"
