/*
 * Lets the workbench check for firmware updates against a server on loopback, and compares what
 * the user is told with what lies in the download folder. Rig sets the address through the
 * settings page and puts an info file and a firmware file on the server. A check fetches the info
 * file, compares versions and downloads the file it names if that is newer. Tests change the
 * server's responses between the construction of Rig and check().
 */
#include "atelion/updates/networkaccessmanagerwrapper.h"
#include "atelion/updates/updatesettingspage.h"
#include "tests/support/dialogs.h"
#include "tests/support/fulldisk.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "updateserver.h"
#include "vornkit/core/firmware/vornfirmwareupdate.h"
#include "vornkit/vornkit.h"

#include <QAction>
#include <QLineEdit>
#include <QSslKey>
#include <QToolButton>
#include <QTreeWidget>

using namespace std::chrono_literals;

namespace {

constexpr char infoPath[] = "/updates/vorn_firmware/latest.txt";
const QString downloaded = "vorn_firmware: A new version has been downloaded";
const QByteArray firmware(5000, 'f');

/// The workbench, set to an update server that offers version 1.10.
struct Rig {
    // The server already listens when the body runs, so its port is known for the address.
    explicit Rig(std::optional<QSslConfiguration> tls = {})
        : server(std::move(tls))
    {
        workbench.start<Vornkit>();
        setAddress(server.address() + '/');
        offer("1.10", "/v1.10%20final.VornFirmware");
    }

    // Goes through the widget because apply() takes over what was typed there. The widget must
    // therefore live until apply() has returned.
    static void setAddress(const QString &address)
    {
        auto *page = PX::getObject<UpdateSettingsPage>();
        const std::unique_ptr<QWidget> widget(page->createWidget());
        widget->findChild<QLineEdit *>()->setText(address);
        page->apply();
    }

    // Replaces the info file and adds the firmware under its path, which stays percent-encoded as
    // in the request. Spaces around "=" and CR LF are there on purpose; badAddressIsTold() uses
    // the plain form.
    void offer(const QByteArray &version, const QByteArray &path)
    {
        server.responses[infoPath] =
            UpdateServer::response("version = " + version + "\r\nfile=" + server.address() + path + "\r\n");
        server.responses[path] = UpdateServer::response(firmware);
    }

    void startCheck() const { workbench.menuEntry("Check for Updates")->trigger(); }

    /// What the user is told in the end.
    QString outcome()
    {
        // Takes the text off the list, so that the next check waits for its own box. If none comes
        // within 20 seconds, "nothing" makes the comparison fail.
        return QTest::qWaitFor([&] { return !boxes.texts.isEmpty(); }, 20'000) ? boxes.texts.takeFirst() : "nothing";
    }

    QString check()
    {
        startCheck();
        return outcome();
    }

    static VornFirmwareUpdate *update() { return PX::getObject<VornFirmwareUpdate>(); }
    QTreeWidget *activities() const { return qobject_cast<QTreeWidget *>(workbench.toolWindow("Activities")); }
    QString folder() const { return workbench.dataPath() + "/com.revuvedavazudivavod.vornkit/VornFirmwareUpdates"; }

    // Declared before the workbench, so it is destroyed after it and outlives requests still under
    // way.
    UpdateServer server;
    TestWorkbench workbench;
    MessageBoxes boxes;
};

} // namespace

class UpdatesTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyANewerVersionIsDownloaded_data();
    void onlyANewerVersionIsDownloaded();
    void failureIsToldAndLeavesNoFile_data();
    void failureIsToldAndLeavesNoFile();
    void badAddressIsTold();
    void shortWriteLeavesNothingOnOffer();
    void silentServerEndsByTimeOutOrByTheUser();
    void certificateMustBeTrusted();
};

void UpdatesTest::onlyANewerVersionIsDownloaded_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<bool>("newer");
    // Parts are compared as numbers: 10 is greater than 9, although "1.10" sorts before "1.9" as
    // text. Leading zeros and a trailing ".0" make no difference, so 1.09 equals 1.9.0.
    QTest::newRow("number by number") << "1.9" << QByteArray("1.10") << true;
    QTest::newRow("older") << "1.10" << QByteArray("1.9") << false;
    QTest::newRow("same, written otherwise") << "1.09" << QByteArray("1.9.0") << false;
    QTest::newRow("one number more") << "1.9" << QByteArray("1.9.1") << true;
    QTest::newRow("no version") << "0" << QByteArray() << false;
}

void UpdatesTest::onlyANewerVersionIsDownloaded()
{
    QFETCH(QString, current);
    QFETCH(QByteArray, offered);
    QFETCH(bool, newer);
    Rig rig;
    rig.offer(offered, "/v1.10%20final.VornFirmware");
    rig.update()->setCurrentVersion(current);

    QCOMPARE(rig.check(), newer ? downloaded : "vorn_firmware: Up to date");
    // The %20 of the address is a space in the file name.
    QCOMPARE(rig.update()->downloadedFile(), newer ? rig.folder() + "/v1.10 final.VornFirmware" : QString());
    QCOMPARE(readFile(rig.folder() + "/v1.10 final.VornFirmware"), newer ? firmware : QByteArray());
    // The version on offer is kept even when nothing is downloaded.
    QCOMPARE(rig.update()->updateInfo().value("version"), offered);
    QCOMPARE(rig.activities()->topLevelItemCount(), 0);
}

void UpdatesTest::failureIsToldAndLeavesNoFile_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("reason");
    const QByteArray whole = UpdateServer::response(firmware);
    QTest::newRow("not found") << QByteArray("/f") << UpdateServer::response("?", "404 Not Found") << "Not Found";
    // The header announces 5000 bytes, but only 4900 follow before the connection closes.
    QTest::newRow("connection dropped") << QByteArray("/f") << whole.chopped(100) << "Connection closed";
    QTest::newRow("only a part") << QByteArray("/f") << UpdateServer::response("ff", "206 Partial Content") << "206";
    // response() puts the status straight before a line break, so a header line can be added to
    // it. The redirect leads away from loopback to plain http, which must be refused.
    QTest::newRow("led off this computer")
        << QByteArray("/f") << UpdateServer::response("", "302 Found\r\nLocation: http://0.0.0.0:1/f")
        << "not an https";
    QTest::newRow("empty") << QByteArray("/f") << UpdateServer::response("") << "Empty reply from network";
    // Nothing follows the last slash, so there is no file name. The next row decodes to "..\f",
    // where the backslash separates folders on Windows.
    QTest::newRow("no name") << QByteArray("/f/") << whole << "could not be opened for writing";
    QTest::newRow("name leads up") << QByteArray("/..%5Cf") << whole << "could not be opened for writing";
}

void UpdatesTest::failureIsToldAndLeavesNoFile()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, response);
    QFETCH(QString, reason);
    Rig rig;
    rig.offer("2", path);
    // Replaces the good response from offer(); the info file stays valid, so only the download can
    // fail.
    rig.server.responses[path] = response;

    const QString outcome = rig.check();
    QVERIFY2(outcome.contains(reason), qPrintable(outcome));
    QCOMPARE(rig.update()->downloadedFile(), "");
    // Hidden files are listed too, so that a partial file with a leading dot would be noticed.
    QCOMPARE(QDir(rig.folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(rig.activities()->topLevelItemCount(), 0);
}

void UpdatesTest::badAddressIsTold()
{
    Rig rig;
    rig.server.responses[infoPath] = UpdateServer::response("version=2");
    QCOMPARE(rig.check(), "vorn_firmware: Could not generate a valid URL from info file");
    // A bare path is read as a local file and must be refused, not copied.
    rig.server.responses[infoPath] = UpdateServer::response("version=2\nfile=/etc/passwd");
    QCOMPARE(rig.check(), "vorn_firmware: file:///etc/passwd is not an https address");
    rig.server.close();
    QCOMPARE(rig.check(), "vorn_firmware: Connection refused");
    // Plain http is accepted for the loopback server of Rig, but not for another host.
    rig.setAddress("http://updates.invalid");
    QVERIFY(rig.check().endsWith("is not an https address"));
    rig.setAddress("");
    QVERIFY(rig.check().startsWith("No update address is set."));
}

void UpdatesTest::shortWriteLeavesNothingOnOffer()
{
    Rig rig;
    // A complete download comes first, so that the end of the test shows the failed one takes it
    // off offer as well.
    QCOMPARE(rig.check(), downloaded);
    const QString outcome = [&] {
        // Leaves too little room for the 5000 bytes of firmware. The limit ends with the lambda,
        // before the results are compared.
        const FullDisk disk(1000);
        return rig.check();
    }();
    QCOMPARE(outcome, "vorn_firmware: VornFirmware file could not be written");
    QCOMPARE(rig.update()->downloadedFile(), "");
}

void UpdatesTest::silentServerEndsByTimeOutOrByTheUser()
{
    Rig rig;
    // Without a response the server stays silent, so the check hangs until the user closes its
    // activity.
    rig.server.responses.clear();
    rig.startCheck();
    QVERIFY(!rig.workbench.menuEntry("Check for Updates")->isEnabled());
    rig.activities()->findChild<QToolButton *>()->click();
    QCOMPARE(rig.outcome(), "vorn_firmware: User closed the activity");

    // Shortened only now; during the first check the user must be faster than the time-out.
    PX::getObject<NetworkAccessManagerWrapper>()->setTimeout(50ms);
    QCOMPARE(rig.check(), "vorn_firmware: The update server did not answer");
    QCOMPARE(rig.activities()->topLevelItemCount(), 0);
}

void UpdatesTest::certificateMustBeTrusted()
{
    const QTemporaryDir folder;
    const QString pem = folder.filePath("server.pem");
    const QString request = "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -batch -subj /CN=test "
                            "-addext subjectAltName=IP:127.0.0.1";
    QCOMPARE(QProcess::execute("openssl", request.split(' ') << "-keyout" << pem << "-out" << pem), 0);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(readFile(pem)));
    tls.setPrivateKey(QSslKey(readFile(pem), QSsl::Ec));
    // Concerns the server's side only: it asks the client for no certificate. The client still
    // checks the server's.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);

    {
        Rig rig(tls);
        QVERIFY(rig.check().startsWith("vorn_firmware: SSL handshake failed"));
        // The connection must fail before a request is sent.
        QVERIFY(rig.server.requestedPaths.isEmpty());
    }

    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(tls.localCertificate());
    // Applies to the whole process from here on, so the check without trust has to come first, and
    // this test after all others.
    QSslConfiguration::setDefaultConfiguration(trusting);
    QCOMPARE(Rig(tls).check(), downloaded);
}

WORKBENCH_TEST_MAIN(UpdatesTest)
#include "updatestest.moc"
