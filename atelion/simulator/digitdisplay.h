#pragma once

#include <QLCDNumber>

#include <optional>

/// The digits of a speed sign: the value that was set last, on whichever device, at its brightness. Lives on the GUI
/// thread.
class DigitDisplay : public QLCDNumber
{
    Q_OBJECT

public:
    explicit DigitDisplay(QWidget *parent = nullptr);

    /// From 0 to 1; empty while the display is blank.
    std::optional<double> brightness() const { return m_brightness; }

public slots:
    void onSimulatorEvent(const QVariantMap &event);

private:
    void showDigits(int value, double brightness);
    void blank();

    int m_deviceId = 0;
    std::optional<double> m_brightness;
};
