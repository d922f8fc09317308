#include "propertieswidget.h"
#include "ui_propertieswidget.h"

#include "interfaces/componentid.h"
#include "interfaces/host/icore.h"
#include "platform/plexium/applicationservices.h"
#include "vornkit/logging.h"

#include <QDateTime>
#include <QFile>
#include <QMenu>
#include <QSettings>

namespace {

constexpr int deviceColumnWidth = 200;

/// A list in the current directory goes before the installed one.
QString timeZoneListPath()
{
    const QString name = "timezones.txt";
    const auto *core = PX::getObject<ICore>();
    return core && !QFile::exists(name) ? core->resourcePath() + "/vornkit/" + name : name;
}

void loadTimeZones(QComboBox *combo)
{
    QFile file(timeZoneListPath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QString &line : QString::fromLatin1(file.readAll()).replace("\r\n", "\n").split('\n')) {
        if (const QStringList fields = line.split('\t'); fields.size() == 2)
            combo->addItem(fields[0], fields[1]);
    }
}

/// The PIN with which a radar pairs as long as it has been given none.
QString defaultPin()
{
    return QSettings().value(componentSettingsKey(ComponentId::vornkit, "defaultBluetoothPin"), "8264").toString();
}

QString clockText(const QDateTime &time)
{
    return time.toString("dd/MM/yyyy hh:mm:ss");
}

} // namespace

struct PropertiesWidget::Private {
    Ui::PropertiesWidget ui;
    QMenu *applicationMenu = nullptr;
};

PropertiesWidget::PropertiesWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    Ui::PropertiesWidget &ui = d->ui;
    ui.setupUi(this);

    loadTimeZones(ui.timeZone);
    ui.timeZone->setFocusPolicy(Qt::StrongFocus);
    ui.timeZone->installEventFilter(this);
    connect(ui.timeZone, qOverload<int>(&QComboBox::currentIndexChanged), this, &PropertiesWidget::onTimezoneChanged);

    ui.peripheralsList->setColumnWidth(0, deviceColumnWidth);
    ui.pinLineEdit->addAction(ui.revealPinAction, QLineEdit::TrailingPosition);

    d->applicationMenu = new QMenu(this);
    connect(ui.toolButton, &QToolButton::clicked, ui.toolButton, &QToolButton::showMenu);
    ui.toolButton->setMenu(d->applicationMenu);

    for (QWidget *group :
         {ui.dateAndTimeGroupBox, ui.connectedPeripheralsGroupBox, ui.bluetoothGroupBox, ui.virtualMachineGroupBox})
        group->hide();
}

PropertiesWidget::~PropertiesWidget() = default;

void PropertiesWidget::setFirmwareVersion(const QString &version)
{
    d->ui.firmwareVersionLineEdit_2->setText(version);
}

void PropertiesWidget::setBootloaderVersion(const QString &version)
{
    d->ui.firmwareVersionLineEdit->setText(version);
}

void PropertiesWidget::setDeviceId(const QString &id)
{
    d->ui.deviceIdLineEdit->setText(id);
}

void PropertiesWidget::setHardwarePlatform(const QString &platform)
{
    d->ui.hardwarePlatformLineEdit->setText(platform);
}

void PropertiesWidget::setUptime(const QString &uptime)
{
    d->ui.uptimeLineEdit->setText(uptime);
}

void PropertiesWidget::setVirtualMachineStatus(const QString &status)
{
    d->ui.statusLineEdit->setText(status);
    d->ui.virtualMachineGroupBox->show();
}

void PropertiesWidget::setSelectedApplication(const QString &name)
{
    d->ui.selectedAppLineEdit->setText(name);
    d->ui.virtualMachineGroupBox->show();
}

void PropertiesWidget::setApplications(const QStringList &names)
{
    d->applicationMenu->clear();
    for (const QString &name : names)
        connect(d->applicationMenu->addAction(name), &QAction::triggered, this, &PropertiesWidget::onAppSelected);
    d->ui.virtualMachineGroupBox->show();
}

void PropertiesWidget::setPeripherals(const QList<QVariantMap> &peripherals)
{
    for (const QVariantMap &peripheral : peripherals) {
        const QString status = peripheral["boot"].toBool() ? tr("Bootloader") : tr("Normal");
        new QTreeWidgetItem(d->ui.peripheralsList,
                            {peripheral["name"].toString(), peripheral["ver"].toString(), status});
    }
    d->ui.connectedPeripheralsGroupBox->show();
}

void PropertiesWidget::setTimeReading(const QDateTime &utc, const QDateTime &system, const QDateTime &local,
                                      const QString &localZone, const QString &zoneSetting)
{
    d->ui.dateAndTimeGroupBox->show();
    d->ui.utcDateTime->setText(clockText(utc));
    d->ui.systemTime->setText(clockText(system));

    if (local.isNull()) {
        d->ui.radarLocalTime->setText(tr("Not Available"));
        d->ui.timeZone->setEnabled(false);
    } else if (const QStringList zone = zoneSetting.split('\t'); zone.size() == 2) {
        d->ui.radarLocalTime->setText(clockText(local) + ' ' + localZone);
        setCurrentTimeZone(zone[0]);
    }
}

void PropertiesWidget::setCurrentTimeZone(const QString &text)
{
    const QSignalBlocker blocker(d->ui.timeZone);
    if (const int index = d->ui.timeZone->findText(text); index >= 0)
        d->ui.timeZone->setCurrentIndex(index);
}

void PropertiesWidget::setBluetoothName(const QString &name)
{
    const QString defaultName =
        tr("%1 Radar (%2)", "Product name and ID").arg("Vorn Tiro", d->ui.deviceIdLineEdit->text());
    d->ui.bluetoothNameLineEdit->setText(name.isEmpty() ? defaultName : name);
}

void PropertiesWidget::setBluetoothPin(const QString &pin)
{
    d->ui.bluetoothGroupBox->show();
    d->ui.pinLineEdit->setText(pin.isEmpty() ? defaultPin() : pin);
}

void PropertiesWidget::setBluetoothEnabled(bool enabled)
{
    d->ui.bluetoothGroupBox->setEnabled(enabled);
}

QString PropertiesWidget::bluetoothName() const
{
    return d->ui.bluetoothNameLineEdit->text();
}

QString PropertiesWidget::bluetoothPin() const
{
    return d->ui.pinLineEdit->text();
}

void PropertiesWidget::clearProperties()
{
    const Ui::PropertiesWidget &ui = d->ui;
    for (QLineEdit *field : {ui.pinLineEdit, ui.bluetoothNameLineEdit, ui.firmwareVersionLineEdit_2,
                             ui.firmwareVersionLineEdit, ui.deviceIdLineEdit, ui.hardwarePlatformLineEdit})
        field->clear();
    ui.peripheralsList->clear();
    d->applicationMenu->clear();
}

bool PropertiesWidget::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    event->ignore();
    return true;
}

void PropertiesWidget::on_eraseStorageButton_clicked()
{
    emit eraseStorage();
    qCDebug(vornkitLog) << "erase storage clicked!";
}

void PropertiesWidget::on_pushButton_clicked()
{
    emit updateFirmware();
}

void PropertiesWidget::on_pushButton_2_clicked()
{
    emit setDateTime(currentDateTimeMode);
}

void PropertiesWidget::on_updateBluetoothButton_clicked()
{
    emit updateBluetoothSettings();
}

void PropertiesWidget::on_revealPinAction_toggled(bool revealed)
{
    d->ui.pinLineEdit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    d->ui.revealPinAction->setIcon(
        QIcon(revealed ? ":/Vornkit/icons/Conceal_64px.png" : ":/Vornkit/icons/Reveal_64px.png"));
}

void PropertiesWidget::onAppSelected()
{
    if (const auto *action = qobject_cast<QAction *>(sender()))
        emit setApplication(action->text());
}

void PropertiesWidget::onTimezoneChanged(int index)
{
    emit setTimeZone(d->ui.timeZone->itemText(index) + '\t' + d->ui.timeZone->itemData(index).toString());
}
