#include "virtualdevicewidget.h"

#include "interfaces/host/isimulator.h"
#include "platform/plexium/applicationservices.h"
#include "ui_virtualdevicewidget.h"
#include "vornkit/apps/machine/simulatorsettings.h"
#include "vornkit/vornkit.h"

#include <QSettings>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <optional>

using namespace std::chrono_literals;

namespace {

constexpr char rotarySwitchKey[] = "rotarySwitchPosition";
constexpr char lightSensorKey[] = "lightSensorValue";
constexpr int switchPositions = 16;
constexpr int fullLight = 10000;
/// The device number of the radar's own outputs.
constexpr int ioDeviceId = 9;
constexpr int allOutputs = ~0;

} // namespace

struct VirtualDeviceWidget::Private {
    int stored(const char *key, int fallback) const
    {
        return settings ? settings->value(key, fallback).toInt() : fallback;
    }

    void store(const char *key, int value)
    {
        if (settings)
            settings->setValue(key, value);
    }

    void switchOutputs(int mask, bool lit)
    {
        for (LEDWidget *lamp : {ui.OP1Widget, ui.OP2Widget, ui.OP3Widget, ui.OP4Widget}) {
            if (mask & 1)
                lamp->setEnabled(lit);
            mask >>= 1;
        }
    }

    void darkenLamps()
    {
        switchOutputs(allOutputs, false);
        ui.LedWidget->setEnabled(false);
    }

    void setClock(const QDateTime &time)
    {
        ui.currentDateTimeEdit->setDateTime(time.toUTC());
        const std::scoped_lock lock(clockMutex);
        virtualClock = time;
    }

    Ui::VirtualDeviceWidget ui;
    QTimer timer;
    std::optional<QSettings> settings;

    // What the simulator thread reads.
    std::atomic_int rotarySwitch = 0;
    std::atomic_int lightSensor = 0;
    std::mutex clockMutex;
    QDateTime virtualClock;
};

VirtualDeviceWidget::VirtualDeviceWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    if (const QString path = simulatorSettingsPath(); !path.isEmpty())
        d->settings.emplace(path, QSettings::IniFormat);
    if (auto *simulator = PX::getObject<ISimulator>())
        simulator->addListener(this, SLOT(onSimulatorEvent(QVariantMap)));

    d->darkenLamps();
    d->ui.lightSensorSlider->setValue(d->stored(lightSensorKey, fullLight));
    d->ui.dial->setValue(d->stored(rotarySwitchKey, 0));

    d->setClock(QDateTime::currentDateTime());
    d->ui.newDateTimeEdit->setDateTime(realTimeClock().toUTC());
    connect(&d->timer, &QTimer::timeout, this, &VirtualDeviceWidget::onTick);
    d->timer.start(1s);
}

VirtualDeviceWidget::~VirtualDeviceWidget()
{
    // The spin box commits what was typed into it when it is hidden, which is after the private part has gone.
    d->ui.spinBox->disconnect(this);
}

int VirtualDeviceWidget::rotarySwitch() const
{
    return d->rotarySwitch;
}

int VirtualDeviceWidget::lightSensor() const
{
    return d->lightSensor;
}

double VirtualDeviceWidget::lightLevel() const
{
    return double(lightSensor()) / fullLight;
}

QDateTime VirtualDeviceWidget::realTimeClock() const
{
    const std::scoped_lock lock(d->clockMutex);
    return d->virtualClock;
}

void VirtualDeviceWidget::on_dial_valueChanged(int value)
{
    // A wrapping dial shows its first and its last value in the same place.
    const int position = value % switchPositions;
    const QSignalBlocker blocker(d->ui.spinBox);
    d->ui.spinBox->setValue(position);
    turnRotarySwitch(position);
}

void VirtualDeviceWidget::on_spinBox_valueChanged(int value)
{
    const QSignalBlocker blocker(d->ui.dial);
    d->ui.dial->setValue(value);
    turnRotarySwitch(value);
}

void VirtualDeviceWidget::turnRotarySwitch(int position)
{
    d->rotarySwitch = position;
    emit rotarySwitchValueChanged(position);
    d->store(rotarySwitchKey, position);
}

void VirtualDeviceWidget::onSimulatorEvent(const QVariantMap &event)
{
    const QString command = event[SimulatorKey::commandName].toString();
    const bool isForIo = event[SimulatorKey::deviceId].toInt() == ioDeviceId;

    if (command == SimulatorCommand::setOutputs && isForIo)
        d->switchOutputs(event[SimulatorKey::outputs].toInt(), true);
    else if (command == SimulatorCommand::clearOutputs && isForIo)
        d->switchOutputs(event.value(SimulatorKey::outputs, allOutputs).toInt(), false);
    else if (command == SimulatorCommand::setLed)
        d->ui.LedWidget->setEnabled(event[SimulatorKey::state].toInt() != 0);
    else if (command == SimulatorCommand::simulationStopped)
        d->darkenLamps();
}

void VirtualDeviceWidget::onTick()
{
    d->setClock(realTimeClock().addSecs(1));
}

void VirtualDeviceWidget::on_setPushButton_clicked()
{
    // The field gives the minute; the seconds go on with the computer's.
    const QDateTime chosen = d->ui.newDateTimeEdit->dateTime();
    const qint64 minute = chosen.toSecsSinceEpoch() - chosen.time().second();
    d->setClock(QDateTime::fromSecsSinceEpoch(minute + QTime::currentTime().second()));
}

void VirtualDeviceWidget::on_lightSensorSlider_valueChanged(int value)
{
    d->lightSensor = value;
    d->store(lightSensorKey, value);
}

VirtualDeviceWidget *findVirtualControls()
{
    const auto *component = PX::getObject<Vornkit>();
    return component ? component->virtualDeviceWidget() : nullptr;
}
