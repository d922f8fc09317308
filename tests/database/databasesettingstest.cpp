/*
 * Tests the database settings page against a real MariaDB server and a private D-Bus session bus.
 * Most tests call restart() to get a new workbench on the same data folder, fill in or read the
 * form's fields, and then check the connection label, the stored settings and the password store.
 * The bus and the server run for the whole class, while settings, form and workbench are cleared
 * between tests.
 */
#include "interfaces/componentid.h"
#include "interfaces/iconfigurationpage.h"
#include "ledgerline/database/devicesdatabase.h"
#include "ledgerline/database/passwordstore.h"
#include "ledgerline/ledgerline.h"
#include "ledgerline/settings/configurationpage.h"
#include "mariadbserver.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr char secretService[] = "org.freedesktop.secrets";
constexpr int patienceMs = 60'000;

QString key(const char *name)
{
    return componentSettingsKey(ComponentId::ledgerline, name);
}

// Searches the raw file, so a text is found under whichever key it stands. The sync first writes
// out what is still pending.
bool settingsMention(const QByteArray &text)
{
    QSettings settings;
    settings.sync();
    return readFile(settings.fileName()).contains(text);
}

} // namespace

/// The tests run in order: first without a credential store on the test's own session bus, then with a real one.
class DatabaseSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void publishesNothingWithoutADataFolder();
    void freshInstallationIsLocalAndConnected();
    void storesTheFieldsAndConnectsWithWhatIsStored();
    void showsOnlyTheFieldsWithoutADatabase();

    void passwordServesForOneRunWithoutAStore();
    void oldPasswordStaysWithoutAStore();

    void passwordOutlivesTheRunInTheStore();
    void oldPasswordMovesIntoTheStore();

private:
    bool startKeyring();
    /// Starts the workbench anew, on the settings as they are, and opens the page.
    void restart();
    void enterServer();
    QString toggleConnection();

    template <typename Widget>
    Widget *find(const char *name) const
    {
        // Looks in the current form by object name. A form must exist, and field() and label()
        // users rely on the name being there.
        return m_form->findChild<Widget *>(name);
    }
    QLineEdit *field(const char *name) const { return find<QLineEdit>(name); }
    QString label(const char *name) const { return find<QLabel>(name)->text(); }
    // Nothing here shows the form, so isVisible() would be false for all its fields; isHidden()
    // tells whether the note itself was hidden.
    bool notesUnreachableStore() const { return !find<QLabel>("passwordNote")->isHidden(); }
    // Looked up on each call, because every restart publishes another page. It is null when none
    // is published.
    static IConfigurationPage *page() { return PX::getObject<ledgerline::ConfigurationPage>(); }

    // Members are destroyed in reverse order: the form goes before the workbench, and the folder
    // outlasts the processes that use it.
    QTemporaryDir m_folder;
    ServiceProcess m_bus;
    ServiceProcess m_keyring;
    MariaDbServer m_server;
    std::unique_ptr<TestWorkbench> m_workbench;
    std::unique_ptr<QWidget> m_form;
};

void DatabaseSettingsTest::initTestCase()
{
    // Unlike the standard session bus, this one starts no services by itself.
    const QString address = "unix:path=" + m_folder.filePath("bus");
    QVERIFY(writeFile(m_folder.filePath("bus.conf"),
                      "<busconfig><type>session</type><listen>" + address.toUtf8()
                          + "</listen><policy context='default'><allow send_destination='*'/>"
                            "<allow receive_sender='*'/><allow own='*'/></policy></busconfig>"));
    // Only standard output ends the wait below; a warning on the error channel does not count as
    // the printed address.
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    m_bus.start("dbus-daemon", {"--nofork", "--print-address", "--config-file", m_folder.filePath("bus.conf")});
    QVERIFY(m_bus.waitForReadyRead(patienceMs));
    // Set once the daemon is listening and before any workbench starts, so that what looks for the
    // session bus finds this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    QVERIFY(m_server.start());
    m_server.reset();
}

void DatabaseSettingsTest::init()
{
    QSettings().clear();
}

// The form goes first, since the page that made it comes from the workbench. restart() uses the
// same order.
void DatabaseSettingsTest::cleanup()
{
    m_form.reset();
    m_workbench.reset();
    flushDeletes();
}

bool DatabaseSettingsTest::startKeyring()
{
    // The daemon keeps running between tests, so a later call only checks that the service is
    // registered.
    if (m_keyring.state() == QProcess::NotRunning) {
        m_keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        m_keyring.write("keyring password");
        // The daemon reads the unlocking password up to the end of its input, so the channel has
        // to be closed.
        m_keyring.closeWriteChannel();
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "test");
    return QTest::qWaitFor([&] { return bus.interface()->isServiceRegistered(secretService).value(); }, patienceMs);
}

// Settings and data folder stay while all that the workbench held in memory goes, which makes this
// a new run of the program.
void DatabaseSettingsTest::restart()
{
    cleanup();
    m_workbench = std::make_unique<TestWorkbench>(m_folder.filePath("data"));
    m_workbench->start<Ledgerline>();
    m_form.reset(page()->createWidget());
}

// Fills in the form only; nothing is stored before apply() or finish().
void DatabaseSettingsTest::enterServer()
{
    const ConnectionSettings settings = m_server.settings();
    find<QComboBox>("drivers")->setCurrentText("MySQL (Version 4 and higher)");
    find<QComboBox>("connectionTypes")->setCurrentText("Server");
    field("name")->setText(settings.name);
    field("host")->setText(settings.host);
    field("port")->setText(QString::number(*settings.port));
    field("username")->setText(settings.user);
    field("password")->setText(MariaDbServer::password);
}

// Gives the state after the click and what the button offers next, as in "Connected/Disconnect".
QString DatabaseSettingsTest::toggleConnection()
{
    auto *button = find<QPushButton>("statusButton");
    button->click();
    return label("status") + "/" + button->text();
}

void DatabaseSettingsTest::publishesNothingWithoutADataFolder()
{
    // A plain file stands where the data folder should be, so no folder can be made there.
    QVERIFY(writeFile(m_folder.filePath("plain file"), "x"));
    TestWorkbench workbench(m_folder.filePath("plain file"));
    workbench.start<Ledgerline>();
    QVERIFY(!page() && !PX::getObject<IDevicesDatabase>());
}

void DatabaseSettingsTest::freshInstallationIsLocalAndConnected()
{
    restart();
    QVERIFY(QFile::exists(m_folder.filePath("data/com.revuvedavazudivavod.ledgerline/devices.db")));
    QCOMPARE(page()->name, "Devices Database");
    QCOMPARE(label("status"), "Connected");
    for (const char *name : {"name", "host", "port", "username", "password"})
        QVERIFY2(field(name)->text().isEmpty() && !field(name)->isEnabled(), name);

    // A fresh installation starts out connected, so the first click disconnects.
    QCOMPARE(toggleConnection(), "Disconnected/Connect");
    QVERIFY(!PX::getObject<IDevicesDatabase>()->isOpen());
    QCOMPARE(toggleConnection(), "Connected/Disconnect");
    page()->apply();

    // There is no store yet, so any request to it would have been noticed.
    QVERIFY(!PX::getObject<DevicesDatabase>()->passwordStore().isUnreachable());
}

void DatabaseSettingsTest::storesTheFieldsAndConnectsWithWhatIsStored()
{
    restart();
    enterServer();
    QVERIFY(field("host")->isEnabled());
    field("name")->setText("no_such_database");
    // The wrong name is entered but not applied. Disconnecting and connecting again therefore
    // still uses the stored local settings and succeeds.
    toggleConnection();
    QCOMPARE(toggleConnection(), "Connected/Disconnect");

    page()->apply();
    // Now the wrong name is stored: this click disconnects, and the next one fails to connect.
    toggleConnection();
    QCOMPARE(toggleConnection(), "Disconnected/Connect");
    QVERIFY(label("lastError").contains("no_such_database"));
    // It names the server and says what to try.
    QVERIFY2(label("lastError").contains(QString("server %1:").arg(field("host")->text())),
             qPrintable(label("lastError")));
    QVERIFY(label("lastError").contains("press Apply and Connect"));

    field("name")->setText("fleet");
    page()->apply();
    // The failed attempt left the page disconnected, so a single click connects.
    QCOMPARE(toggleConnection(), "Connected/Disconnect");
    QCOMPARE(label("lastError"), "");

    // A port that is no number is stored as 0. finish() has to store the fields just as apply()
    // does.
    field("port")->setText("abc");
    page()->finish();
    const QVariantMap expected = {{"name", "fleet"},    {"host", "127.0.0.1"}, {"port", 0},
                                  {"username", "vorn"}, {"driver", 1},         {"connectionType", 1}};
    for (const QString &name : expected.keys())
        QCOMPARE(QSettings().value(key(name.toLatin1())), expected.value(name));

    // Without a form there are no fields to store, so apply() must leave the cleared settings
    // empty.
    m_form.reset();
    QSettings().clear();
    page()->apply();
    QCOMPARE(QSettings().allKeys(), QStringList());
}

void DatabaseSettingsTest::showsOnlyTheFieldsWithoutADatabase()
{
    // Without a database, the page hides one part of the form but still stores the fields.
    ledgerline::ConfigurationPage page(nullptr);
    m_form.reset(page.createWidget());
    QVERIFY(find<QWidget>("scrollArea_2")->isHidden());
    enterServer();
    page.apply();
    QCOMPARE(ConnectionSettings::load().name, "fleet");
}

void DatabaseSettingsTest::passwordServesForOneRunWithoutAStore()
{
    restart();
    enterServer();
    QVERIFY(notesUnreachableStore());
    page()->apply();
    // The workbench started on the local file and is connected, so it takes two clicks to reach
    // the server.
    toggleConnection();
    QCOMPARE(toggleConnection(), "Connected/Disconnect");
    // Finding the user name shows that the file was written and read, which gives the missing
    // password its meaning.
    QVERIFY(settingsMention("vorn") && !settingsMention(MariaDbServer::password));

    // A new form in the same run still knows the password; after the restart below it is gone, and
    // the server refuses the login.
    m_form.reset(page()->createWidget());
    QCOMPARE(field("password")->text(), MariaDbServer::password);
    QVERIFY(notesUnreachableStore());

    restart();
    QCOMPARE(field("password")->text(), "");
    QCOMPARE(label("status"), "Disconnected");
    QVERIFY(label("lastError").contains("Access denied"));
}

void DatabaseSettingsTest::oldPasswordStaysWithoutAStore()
{
    // Puts the password straight into the settings, where no store has taken it over. It must
    // serve for connecting and survive an apply().
    m_server.settings().save();
    QSettings().setValue(key("password"), MariaDbServer::password);
    restart();
    QCOMPARE(label("status"), "Connected");
    page()->apply();
    QCOMPARE(QSettings().value(key("password")), MariaDbServer::password);
}

void DatabaseSettingsTest::passwordOutlivesTheRunInTheStore()
{
    // Nothing stops the daemon again before the class ends, so a test that needs the store to be
    // absent has to come earlier.
    QVERIFY(startKeyring());
    restart();
    enterServer();
    page()->apply();
    QVERIFY(!notesUnreachableStore());
    QVERIFY(!settingsMention(MariaDbServer::password));

    restart();
    QCOMPARE(label("status"), "Connected");
    QCOMPARE(field("password")->text(), MariaDbServer::password);

    // A spell on the local file, where the page never reads the password, must not lose it.
    find<QComboBox>("connectionTypes")->setCurrentText("Local");
    page()->apply();
    restart();
    // This form opened on the local file, so its password field says nothing about the stored one
    // and must not overwrite it.
    page()->apply();
    find<QComboBox>("connectionTypes")->setCurrentText("Server");
    QCOMPARE(field("password")->text(), MariaDbServer::password);

    // Clearing the field while the server is chosen is a real change and empties the store.
    field("password")->clear();
    page()->apply();
    QVERIFY(!notesUnreachableStore());
    // A new PasswordStore shows what the store itself holds, not what the page remembers.
    QCOMPARE(PasswordStore().password(), "");
}

void DatabaseSettingsTest::oldPasswordMovesIntoTheStore()
{
    QVERIFY(startKeyring());
    // The umlaut shows whether the password keeps its encoding on the way from the settings to the
    // store.
    QSettings().setValue(key("password"), "old pässword");
    restart();
    QCOMPARE(field("password")->text(), "old pässword");
    // The move happens during the restart, without an apply(), and leaves no copy in the settings.
    QVERIFY(!QSettings().contains(key("password")));
    QCOMPARE(PasswordStore().password(), "old pässword");
}

WORKBENCH_TEST_MAIN(DatabaseSettingsTest)
#include "databasesettingstest.moc"
