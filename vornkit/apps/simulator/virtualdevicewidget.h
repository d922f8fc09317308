#pragma once

#include <QWidget>

#include <memory>

/// The simulated radar's rotary switch, lamps, real-time clock and light sensor. Lives on the GUI thread; the four
/// readers may be called from any.
class VirtualDeviceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VirtualDeviceWidget(QWidget *parent = nullptr);
    ~VirtualDeviceWidget() override;

    /// From 0 to 15.
    int rotarySwitch() const;
    /// From 0 to 10000.
    int lightSensor() const;
    /// From 0 to 1.
    double lightLevel() const;
    /// In local time.
    QDateTime realTimeClock() const;

signals:
    void rotarySwitchValueChanged(int position);

private slots:
    void on_dial_valueChanged(int value);
    void on_spinBox_valueChanged(int value);
    void onSimulatorEvent(const QVariantMap &event);
    void onTick();
    void on_setPushButton_clicked();
    void on_lightSensorSlider_valueChanged(int value);

private:
    void turnRotarySwitch(int position);

    struct Private;
    std::unique_ptr<Private> d;
};

/// The controls that the component keeps; null when there are none. May be called on any thread.
VirtualDeviceWidget *findVirtualControls();
