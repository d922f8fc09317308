/*
 * Sends firmware images and zipped application bundles through the workbench to test radars, then
 * compares the messages shown, the files received and the commands logged. The tests create the
 * workbench before their radars, so the radars are destroyed while it still exists. Dialogs are
 * answered by DialogUser objects, which must be in place before the call that opens the dialog.
 * The temporary folder and the shortened global transfer timeout are prepared once and shared,
 * while messages fetched with told() do not turn up again in later calls.
 */
#include "archives.h"
#include "interfaces/host/ifiletypemanager.h"
#include "propertiesrig.h"
#include "tests/radar/benchfiles.h"
#include "tests/support/input.h"
#include "tests/support/randombytes.h"
#include "updateserver.h"
#include "vornkit/core/devices/vorndeviceselectiondialog.h"
#include "vornkit/core/firmware/vornfirmwareupdate.h"
#include "vornkit/core/provisioning/bundleprovisioning.h"
#include "vornkit/transfer/engine/transfertimeouts.h"
#include "vornkit/transfer/files/filetransferdialog.h"

#include <QAction>
#include <QFileDialog>
#include <QListWidget>

using namespace std::chrono_literals;

namespace {

// Has to stay above the bundle below, which copies it during static initialisation; objects of one
// source file are initialised in the order of their definitions.
const QByteArray image = randomBytes(20'000);
const ZipEntries application{{"sign.amx", image},
                             {"sign.VornParameters", "<map><description locale='de'>Hallo</description></map>"}};
// Compared as a whole, so it has to equal the message letter for letter, spelling included.
const QString transferred = "File transfer completed succesfully!";

// Relies on a provisioning being a descendant of the Vornkit object until it is deleted. The last
// message can come before that deletion, which is why callers poll this with QTRY_VERIFY.
bool provisioningsHaveEnded()
{
    return !PX::getObject<Vornkit>()->findChild<BundleProvisioning *>();
}

} // namespace

class FirmwareAndBundleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this after each test and each data row, when the local workbench and radars are
    // already destroyed, so a scratch folder still listed here was left behind by that run.
    void cleanup() { QCOMPARE(VornkitWorkbench::scratchFolders(), QStringList()); }

    void downloadedPackageReachesTheBootLoaderOnce();
    void bootLoaderMustSayOk_data();
    void bootLoaderMustSayOk();
    void lateAnswerIsNotTakenForTheBootLoaders();
    void badPackageIsNeverSent();
    void brokenOffFirmwareIsNotActivated_data();
    void brokenOffFirmwareIsNotActivated();

    void bundleReachesTwoRadarsOnDifferentLinks();
    void openEditorFollowsTheProvisioning();
    void bundleWithoutParametersIsOnlySent();
    void brokenParametersAreNamed();
    void badBundleOrNoRadarIsTold();
    void refusedActivationIsTold();
    void brokenOffBundleFreesTheRadar_data();
    void brokenOffBundleFreesTheRadar();

private:
    // Tests reuse names, so a file written earlier under the same name gives way to the new bytes.
    QString stored(const QString &name, const QByteArray &bytes) const
    {
        writeFile(m_files.filePath(name), bytes);
        return m_files.filePath(name);
    }

    // Goes through the file type manager instead of calling the provisioning directly, so these
    // tests also depend on the bundle type being registered there.
    void openBundle(const QByteArray &bytes) const
    {
        PX::getObject<IFileTypeManager>()->openFile(stored("a.VornProvisioningBundle", bytes));
    }

    QTemporaryDir m_files;
};

void FirmwareAndBundleTest::initTestCase()
{
    // Qt takes its temporary path from TMPDIR on Unix, so temporary files made from now on land
    // inside m_files and disappear with it. The folder itself was created earlier, under the
    // previous setting.
    qputenv("TMPDIR", QFile::encodeName(m_files.path()));
    // This is a global that stays changed for the whole run; a test that needs the normal patience
    // has to put it back for itself.
    transferTimeouts.exchange = 200ms;
}

void FirmwareAndBundleTest::downloadedPackageReachesTheBootLoaderOnce()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    QVERIFY(rig.open());
    UpdateServer server;
    QSettings().setValue("Updates/address", QString(server.address()));
    server.responses["/new.VornFirmware"] = UpdateServer::response(zipped({manifest("tiro"), {"image", image}}, true));
    // Publishes the given version on the local server, triggers the menu entry and returns the
    // first message, or an empty text if there is none.
    const auto check = [&](const QByteArray &version) {
        server.responses["/updates/vorn_firmware/latest.txt"] =
            UpdateServer::response("version=" + version + "\nfile=" + server.address() + "/new.VornFirmware");
        workbench.menuEntry("Check for Updates")->trigger();
        return workbench.told().value(0);
    };
    QVERIFY(check("1.9").endsWith("Up to date"));
    // Compared as text, 1.10 would sort before 1.9 and count as old. The second part has to be
    // compared as a number, 10 against 9, for the download to happen.
    QVERIFY(check("1.10").endsWith("downloaded"));

    // Lives until the end of the test, so its count adds up: one dialog after the declined offer,
    // none during the upload, and a second one once the downloaded package has been used.
    const DialogUser<QFileDialog> fileDialogs([](QFileDialog *dialog) { dialog->reject(); });
    workbench.boxes.answer = QMessageBox::Cancel;
    rig.editor()->onUpdateFirmware();
    QVERIFY(workbench.told().value(0).endsWith("Would you like to mount it?"));
    QCOMPARE(fileDialogs.count(), 1);

    workbench.boxes.answer = QMessageBox::Ok;
    // Drops the queries made on opening, so that the size checked below counts only what the
    // upload sends.
    rig.radar.commands.clear();
    rig.click("pushButton");
    QVERIFY(workbench.told(2).value(1).startsWith("Firmware has been uploaded to the radar"));
    QCOMPARE(rig.properties.firmware, image);
    // The archive calls the payload "image", but the radar has to receive it under the name
    // radar.ebn.
    QCOMPARE(rig.radar.module<BenchFiles>().receivedFiles().keys(), QStringList{"radar.ebn"});
    QCOMPARE(rig.radar.commands.size(), 2);
    QVERIFY(rig.isReady());

    rig.editor()->onUpdateFirmware();
    QCOMPARE(fileDialogs.count(), 2);
    // No question this time: a package that has been uploaded is not offered again, and the file
    // dialog opens straight away.
    QCOMPARE(workbench.told(0), QStringList());
}

void FirmwareAndBundleTest::bootLoaderMustSayOk_data()
{
    QTest::addColumn<QString>("status");
    QTest::newRow("refused") << "400 ENTERBOOTLOADER FAILED";
    // A status of 200 is not enough; without the OK behind the command word the activation counts
    // as failed.
    QTest::newRow("no third word") << "200 ENTERBOOTLOADER";
}

void FirmwareAndBundleTest::bootLoaderMustSayOk()
{
    QFETCH(QString, status);
    VornkitWorkbench workbench;
    PropertiesRig rig;
    // Replaces the radar's usual answer. The status is captured by reference and declared before
    // the rig, so it outlives the handler.
    rig.radar.on("ENTERBOOTLOADER", [&](auto) { rig.radar.reply(status); });
    QVERIFY(rig.open());

    // The content is fixed, unlike the random image, so that the whole command with its argument
    // can be compared with a literal below.
    rig.editor()->uploadFirmware(stored("bare.ebn", "123456789"));
    QCOMPARE(workbench.told(), QStringList{"Firmware failed to upload correctly, please try again."});
    QCOMPARE(rig.radar.commands.last(), "ENTERBOOTLOADER 340bc6d9");
    QVERIFY(rig.isReady());
}

void FirmwareAndBundleTest::lateAnswerIsNotTakenForTheBootLoaders()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    // The first line answers an earlier command and comes just ahead of the real one. The uploader
    // has to match the command word, or it would take the wrong line as its result.
    rig.radar.on("ENTERBOOTLOADER", [&](auto) {
        rig.radar.reply("200 RECEIVEFILES OK");
        rig.radar.reply("200 ENTERBOOTLOADER OK");
    });
    QVERIFY(rig.open());

    rig.editor()->uploadFirmware(stored("bare.ebn", image));
    QVERIFY(workbench.told().value(0).endsWith("Do not remove power or USB from the radar."));
}

void FirmwareAndBundleTest::badPackageIsNeverSent()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    QVERIFY(rig.open());
    rig.radar.commands.clear();

    const std::pair<QString, QByteArray> code{"image", "CODE"};
    // Keyed by the expected message, so every kind of damage needs a message of its own. Replacing
    // CODE by C0DE keeps the length and thus all offsets in the archive, leaving only the content
    // at odds with its checksum; it works only while the archive holds the payload uncompressed.
    // The last package names a payload outside the temporary folder.
    const QMap<QString, QByteArray> packages{
        {"Unable to open file", "no archive"},
        {"Invalid fimrware update file", zipped({code})},
        {"File does not contain compatible firmware for this device", zipped({manifest("vornpl"), code})},
        {"Unable to open payload", zipped({manifest("tiro"), code}).replace("CODE", "C0DE")},
        {"Unable to open temporary firmware file", zipped({manifest("tiro", "../radar.ebn"), code})},
    };
    for (const QString &message : packages.keys()) {
        rig.editor()->uploadFirmware(stored("bad.VornFirmware", packages[message]));
        QCOMPARE(workbench.told(), QStringList{message});
    }
    rig.editor()->uploadFirmware(stored("empty.ebn", {}));
    QCOMPARE(workbench.told(), QStringList{"Unable to open payload"});
    // The log was cleared before the first package, so this covers all six attempts at once.
    QCOMPARE(rig.radar.commands, QStringList());
    QVERIFY(rig.isReady());
}

void FirmwareAndBundleTest::brokenOffFirmwareIsNotActivated_data()
{
    QTest::addColumn<QString>("mishap");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("dialog closed") << "close" << QStringList();
    QTest::newRow("radar unplugged") << "unplug"
                                     << QStringList{
                                            "The connection to the radar was lost. The change may not have been made."};
    // On Unix an open file stays readable after its removal. The transfer can therefore finish,
    // and the failure shows only when the image is needed again for the activation.
    QTest::newRow("image not readable afterwards")
        << "remove" << QStringList{"Firmware failed to upload correctly, please try again."};
}

void FirmwareAndBundleTest::brokenOffFirmwareIsNotActivated()
{
    QFETCH(QString, mishap);
    QFETCH(QStringList, told);
    VornkitWorkbench workbench;
    PropertiesRig rig;
    QVERIFY(rig.open());
    const QString path = stored("bare.ebn", image);

    // Starts as true so that the test fails if the transfer dialog never appears and the handler
    // below never runs.
    bool displaced = true;
    // Keeps the radar's answers back, so the transfer cannot finish before the mishap has
    // happened.
    rig.radar.setOutputHeld(true);
    const DialogUser<FileTransferDialog> user([&](FileTransferDialog *dialog) {
        // By the time that the dialog names the file, the uploader has it open.
        while (dialog->findChild<QLineEdit *>("fileNameEdit")->text().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Another owner asks for the channel in the middle of the transfer and has to be turned
        // down.
        displaced = rig.device()->commsChannel()->claim("Other", this);
        if (mishap == "close")
            dialog->close();
        else if (mishap == "unplug")
            rig.unplug();
        else
            QFile::remove(path);
        rig.radar.setOutputHeld(false);
    });
    rig.editor()->uploadFirmware(path);

    QVERIFY(!displaced);
    QVERIFY(rig.isUnclaimed());
    QCOMPARE(workbench.told(told.size()), told);
    // The editor is usable again after a closed dialog or a removed file, but not after
    // unplugging, where both sides are false.
    QCOMPARE(rig.isReady(), rig.isPluggedIn());
    QCOMPARE(rig.radar.commandsOf("ENTERBOOTLOADER"), QStringList());
}

void FirmwareAndBundleTest::bundleReachesTwoRadarsOnDifferentLinks()
{
    VornkitWorkbench workbench;
    PropertiesRig usb(RadarRig::Usb);
    PropertiesRig bluetooth(RadarRig::Bluetooth);
    PropertiesRig bystander;
    // The first Ok comes with nothing chosen, which gives the request to select an item and leaves
    // the dialog open. The bystander is then found by its device id, since another USB radar is in
    // the list too.
    const DialogUser<VornDeviceSelectionDialog> user([&](VornDeviceSelectionDialog *dialog) {
        pressButton(dialog, "Ok");
        pressButton(dialog, "Select All");
        const auto *list = dialog->findChild<QListWidget *>();
        list->findItems("Vorn Tiro USB (" + bystander.device()->deviceId() + ')', Qt::MatchExactly)
            .first()
            ->setCheckState(Qt::Unchecked);
        pressButton(dialog, "Ok");
    });

    openBundle(zipped(application, true));
    QCOMPARE(workbench.told(3), QStringList({"Please select an item from the list.", transferred, transferred}));
    QTRY_VERIFY(provisioningsHaveEnded());
    for (PropertiesRig *rig : {&usb, &bluetooth}) {
        const QMap<QString, QByteArray> files = rig->radar.module<BenchFiles>().receivedFiles();
        QCOMPARE(files.keys(), QStringList({"sign.amx", "sign.de", "sign.en"}));
        QCOMPARE(files["sign.amx"], image);
        QVERIFY(files["sign.de"].contains("Hallo"));
        // Polled, because the application may start only after the transfer has been reported.
        QTRY_COMPARE(rig->properties.runningApplication, "sign.amx");
        QVERIFY(rig->isUnclaimed());
    }
    QCOMPARE(bystander.radar.commands, QStringList());
}

void FirmwareAndBundleTest::openEditorFollowsTheProvisioning()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    QVERIFY(rig.open());
    // With a single radar connected no selection dialog is expected, so none is answered here.
    openBundle(zipped(application));
    QCOMPARE(workbench.told(), QStringList{transferred});
    QVERIFY(rig.becomesReady());
    QCOMPARE(rig.text("selectedAppLineEdit"), "sign.amx");
}

void FirmwareAndBundleTest::bundleWithoutParametersIsOnlySent()
{
    VornkitWorkbench workbench;
    // Chosen first, and gone by the time the dialog closes.
    PropertiesRig gone;
    PropertiesRig rig;
    const DialogUser<VornDeviceSelectionDialog> user([&](VornDeviceSelectionDialog *dialog) {
        pressButton(dialog, "Select All");
        gone.unplug();
        pressButton(dialog, "Ok");
    });
    // Carries no parameters, so the application is sent but not activated, and an entry whose path
    // leads out of the folder is left out and named.
    openBundle(zipped({{"sign.amx", "CODE"}, {"../escape", "x"}}));
    // The three messages are looked up by content, so their order does not matter.
    const QStringList told = workbench.told(3);
    QVERIFY(told.contains("One of the chosen radars is no longer connected."));
    QVERIFY(told.contains(transferred));
    QCOMPARE(told.filter("left out:\n../escape").size(), 1);
    QTRY_VERIFY(provisioningsHaveEnded());
    QCOMPARE(rig.radar.module<BenchFiles>().receivedFiles().keys(), QStringList{"sign.amx"});
    QCOMPARE(rig.radar.commands, QStringList{"RECEIVEFILES"});
}

void FirmwareAndBundleTest::brokenParametersAreNamed()
{
    VornkitWorkbench workbench;
    PropertiesRig rig;
    // The unclosed map makes the parameters unreadable. They are left out and named, but the
    // application is still activated, unlike in a bundle that has no parameters at all.
    openBundle(zipped({{"sign.amx", "CODE"}, {"sign.VornParameters", "<map>"}}));
    QCOMPARE(workbench.told(2).filter("left out:\nsign.VornParameters").size(), 1);
    QTRY_COMPARE(rig.properties.runningApplication, "sign.amx");
    QTRY_VERIFY(provisioningsHaveEnded());
}

void FirmwareAndBundleTest::badBundleOrNoRadarIsTold()
{
    VornkitWorkbench workbench;
    openBundle(zipped(application));
    QCOMPARE(workbench.told(), QStringList{"No connected Vorn devices found, unable to provision"});

    PropertiesRig rig;
    // Same length again, so the archive keeps its structure and only the content is damaged.
    openBundle(zipped(application).replace("Hallo", "Hello"));
    QCOMPARE(workbench.told(), QStringList{"The bundle is damaged and was not sent."});

    // A second radar is needed to bring up the selection dialog; cancelling it has to stay silent
    // and send nothing.
    PropertiesRig second;
    const DialogUser<VornDeviceSelectionDialog> user([](VornDeviceSelectionDialog *dialog) {
        pressButton(dialog, "Select All");
        pressButton(dialog, "Cancel");
    });
    openBundle(zipped(application));
    QCOMPARE(workbench.told(0), QStringList());
    QCOMPARE(rig.radar.commands + second.radar.commands, QStringList());
}

void FirmwareAndBundleTest::refusedActivationIsTold()
{
    // Restores the default timeout for this test. The rollback also runs when a check fails and
    // returns early, so later tests get the short timeout back.
    const QScopedValueRollback patient(transferTimeouts.exchange, TransferTimeouts().exchange);
    VornkitWorkbench workbench;
    PropertiesRig rig;
    rig.radar.faults.refused = {"ACTIVATEAPP"};
    openBundle(zipped(application));
    QCOMPARE(workbench.told(2).filter("The radar refused to activate the application.").size(), 1);
    QVERIFY(rig.isUnclaimed());
}

void FirmwareAndBundleTest::brokenOffBundleFreesTheRadar_data()
{
    QTest::addColumn<RadarRig::Link>("link");
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<QString>("told");
    QTest::newRow("dialog closed") << RadarRig::Usb << false << QString();
    QTest::newRow("USB unplugged") << RadarRig::Usb << true << "The connection to the radar was lost.";
    QTest::newRow("Bluetooth gone") << RadarRig::Bluetooth << true << "The connection to the radar was lost.";
}

void FirmwareAndBundleTest::brokenOffBundleFreesTheRadar()
{
    QFETCH(RadarRig::Link, link);
    QFETCH(bool, unplugged);
    QFETCH(QString, told);
    VornkitWorkbench workbench;
    PropertiesRig rig(link);
    {
        // Never released here, so the transfer cannot complete and has to end through the dialog
        // or the lost link.
        rig.radar.setOutputHeld(true);
        const DialogUser<FileTransferDialog> user([&](FileTransferDialog *dialog) {
            if (unplugged)
                rig.unplug();
            else
                dialog->close();
        });
        openBundle(zipped(application));
        QTRY_VERIFY(provisioningsHaveEnded());
    }
    // Closing the dialog is the user's own doing and brings no message; a lost link brings exactly
    // one.
    const QStringList texts = workbench.told(told.isEmpty() ? 0 : 1);
    QCOMPARE(texts.size(), told.isEmpty() ? 0 : 1);
    QVERIFY2(texts.value(0).endsWith(told), qPrintable(texts.value(0)));
    // The notice of a lost link comes a moment after the transfer's dialog has gone.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(rig.isUnclaimed());
    QCOMPARE(rig.radar.commandsOf("ACTIVATEAPP"), QStringList());
}

WORKBENCH_TEST_MAIN(FirmwareAndBundleTest)
#include "firmwareandbundletest.moc"
