/*
 * Fills the settings form from the saved connection settings and the password store, and writes
 * both back in saveSettings(). The password has a path of its own: it is read when first needed,
 * remembered as loaded, and compared with the field on saving. With a database, the status area
 * shows the connection and its last error, and its button opens or closes the connection.
 */
#include "configurationpagewidget.h"
#include "ui_configurationpagewidget.h"

#include "ledgerline/busyactivity.h"
#include "ledgerline/database/connectionsettings.h"
#include "ledgerline/database/devicesdatabase.h"
#include "ledgerline/database/passwordstore.h"

#include <QMessageBox>

namespace ledgerline {

// The form's state and the steps that its slots share. The database may be null; queryStatus() and
// the status button's slot need one.
struct ConfigurationPageWidget::Private {
    static BusyActivity startActivity(const QString &status) { return {tr("Device Database"), status}; }
    // Uses the database's own store where there is one, so that the form and the database share
    // one view of whether the store can be reached.
    PasswordStore &passwords() { return database ? database->passwordStore() : passwordsWithoutDatabase; }

    void queryStatus();
    /// The database's own words, with the server or file and what to try.
    QString explained(const QString &error) const;
    void setConnected(bool isConnected);
    void loadSettings();
    void loadPassword();
    void savePassword();

    Ui::ConfigurationPageWidget ui;
    DevicesDatabase *database = nullptr;
    PasswordStore passwordsWithoutDatabase;
    // The state last shown, which decides whether a click on the status button connects or
    // disconnects.
    bool connected = false;
    /// Empty until the password is wanted, because the credential store may prompt the user.
    std::optional<QString> loadedPassword;
};

void ConfigurationPageWidget::Private::queryStatus()
{
    // Held in a local variable, so that the activity lasts until the function returns.
    const BusyActivity activity = startActivity(tr("Querying Information"));
    setConnected(database->isOpen());
    if (!connected)
        ui.lastError->setText(explained(database->lastError()));
}

QString ConfigurationPageWidget::Private::explained(const QString &error) const
{
    if (error.isEmpty())
        return {};
    // What the database was opened with: the saved settings, not what may since have been typed.
    const auto settings = ConnectionSettings::load();
    if (settings.type == ConnectionSettings::Type::Server) {
        // Host "db" with port 5432 gives "db:5432"; without a port the host stands alone.
        const QString server = settings.port ? QString("%1:%2").arg(settings.host).arg(*settings.port) : settings.host;
        // Both texts go into one arg() call, so that a "%1" or "%2" inside the error is not taken
        // for a placeholder.
        return tr("The database server %1 could not be used: %2\nCheck that the server is running and can be reached, "
                  "and that the host, port, database name, user and password above are right; then press Apply and "
                  "Connect.")
            .arg(server.isEmpty() ? tr("(no host given)") : server, error);
    }
    return tr("The devices database %1 could not be opened: %2\nCheck that its folder exists and may be written to, "
              "or choose another name above; then press Apply and Connect.")
        .arg(settings.name, error);
}

// Keeps the flag, the label and the button's caption in step; change the flag only through here.
void ConfigurationPageWidget::Private::setConnected(bool isConnected)
{
    connected = isConnected;
    ui.status->setText(connected ? tr("Connected") : tr("Disconnected"));
    ui.statusButton->setText(connected ? tr("Disconnect") : tr("Connect"));
}

void ConfigurationPageWidget::Private::loadSettings()
{
    const auto settings = ConnectionSettings::load();
    ui.name->setText(settings.name);
    ui.host->setText(settings.host);
    ui.port->setText(settings.port ? QString::number(*settings.port) : QString());
    ui.username->setText(settings.user);
    // The enum values serve as list indices, here and in saveSettings(), so the entries of both
    // lists must stay in the order of their enums.
    ui.connectionTypes->setCurrentIndex(int(settings.type));
    ui.drivers->setCurrentIndex(int(settings.driver));
    // savePassword() does nothing until a password has been loaded. A legacy one is therefore
    // loaded for either connection type, and the next save hands it to the store even if it is
    // unchanged.
    if (PasswordStore::hasLegacyPassword())
        loadPassword();
}

void ConfigurationPageWidget::Private::loadPassword()
{
    // A second load would overwrite what the user has typed, for example after switching the
    // connection type away from the server and back.
    if (loadedPassword)
        return;
    loadedPassword = passwords().password();
    ui.password->setText(*loadedPassword);
    ui.passwordNote->setVisible(passwords().isUnreachable());
}

void ConfigurationPageWidget::Private::savePassword()
{
    // The password was never shown, so the field's text says nothing about what is stored.
    if (!loadedPassword)
        return;
    const QString password = ui.password->text();
    // An untouched empty field may only mean that the entry could not be read, and must not remove it.
    const bool awaitsStore = passwords().isUnreachable() && !password.isEmpty();
    // Loaded "abc" and still "abc" is skipped, while "abc" changed to an empty field is written.
    // An unchanged "abc" is written again if the store is unreachable, which gives it another
    // chance to be kept.
    if (password == *loadedPassword && !awaitsStore && !PasswordStore::hasLegacyPassword())
        return;

    passwords().setPassword(password);
    // Makes the typed password the new base for comparison, so that applying and then finishing
    // the dialog does not write it twice when the store can be reached.
    loadedPassword = password;
    // Read before the note is updated. isHidden() tells whether the note itself was hidden,
    // whereas isVisible() would also be false when only a parent is not shown.
    const bool noteWasHidden = ui.passwordNote->isHidden();
    ui.passwordNote->setVisible(passwords().isUnreachable());
    // The dialog may be closing, and a new note would go unread.
    if (passwords().isUnreachable() && noteWasHidden)
        QMessageBox::warning(ui.password->window(), tr("Warning"), ui.passwordNote->text());
}

ConfigurationPageWidget::ConfigurationPageWidget(DevicesDatabase *database, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->database = database;
    d->ui.setupUi(this);
    // Stays hidden until a load or a save finds the store unreachable.
    d->ui.passwordNote->hide();

    if (database) {
        connect(d->ui.statusButton, &QPushButton::clicked, this, &ConfigurationPageWidget::onStatusButtonClicked);
        connect(database, &DevicesDatabase::lastErrorChanged, this,
                &ConfigurationPageWidget::onDevicesDatabaseLastErrorChanged);
        d->queryStatus();
    } else {
        // The status area has nothing to show or control without a database.
        d->ui.scrollArea_2->hide();
    }

    // The fields are filled before the signal is connected, so the slot does not run halfway
    // through. It is then called once by hand, because setting an index that is already current
    // emits no signal.
    d->loadSettings();
    connect(d->ui.connectionTypes, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ConfigurationPageWidget::onConnectionTypeIndexChanged);
    onConnectionTypeIndexChanged(d->ui.connectionTypes->currentIndex());
}

ConfigurationPageWidget::~ConfigurationPageWidget() = default;

void ConfigurationPageWidget::saveSettings()
{
    // The fields are read whether or not they are enabled, so switching away from the server type
    // does not lose the server's details.
    const ConnectionSettings settings = {
        .driver = ConnectionSettings::Driver(d->ui.drivers->currentIndex()),
        .type = ConnectionSettings::Type(d->ui.connectionTypes->currentIndex()),
        .name = d->ui.name->text(),
        .host = d->ui.host->text(),
        .port = d->ui.port->text().toInt(),
        .user = d->ui.username->text(),
    };
    settings.save();
    d->savePassword();
}

void ConfigurationPageWidget::onConnectionTypeIndexChanged(int index)
{
    const bool isServer = ConnectionSettings::Type(index) == ConnectionSettings::Type::Server;
    for (QLineEdit *field : {d->ui.name, d->ui.host, d->ui.port, d->ui.username, d->ui.password})
        field->setEnabled(isServer);
    // Only a server connection wants the password, so the credential store is left alone until
    // that type is chosen.
    if (isServer)
        d->loadPassword();
}

void ConfigurationPageWidget::onDevicesDatabaseLastErrorChanged(QString &error)
{
    d->ui.lastError->setText(d->explained(error));
}

void ConfigurationPageWidget::onStatusButtonClicked()
{
    const BusyActivity activity = Private::startActivity(d->connected ? tr("Disconnecting") : tr("Connecting"));
    // Blocks further clicks on the button while the connection is being opened or closed.
    d->ui.scrollArea_2->setEnabled(false);
    if (d->connected) {
        d->database->closeConnection();
        // Set here by hand, because the form listens to the database for changes of the last error
        // only.
        d->setConnected(false);
    } else if (d->database->openConnection()) {
        d->setConnected(true);
        // An earlier failure no longer applies. After a failed attempt this is not reached, and
        // the error text stays.
        d->ui.lastError->clear();
    }
    d->ui.scrollArea_2->setEnabled(true);
}

} // namespace ledgerline
