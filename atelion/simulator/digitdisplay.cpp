/*
 * Turns simulator commands into the lit or blank digits of a speed sign. Setting digits also
 * records which device did it, and a later clear counts only if it comes from that device. The end
 * of the simulation blanks the display whichever device was last.
 */
#include "digitdisplay.h"

#include "interfaces/host/isimulator.h"

#include <cmath>

namespace {

constexpr int leastDigits = 3;
constexpr double amberHue = 0.11;
/// The colour value of digits at brightness 0, which must still be legible.
constexpr double dimmest = 0.25;

double brightnessOf(const QVariant &brightness)
{
    // An integer counts in steps of 1/255 and any other type as a fraction, so the integer 51 and
    // the double 0.2 both give 0.2.
    const double fullScale = brightness.type() == QVariant::Int ? 255 : 1;
    return qBound(0.0, brightness.toDouble() / fullScale, 1.0);
}

} // namespace

DigitDisplay::DigitDisplay(QWidget *parent)
    : QLCDNumber(leastDigits, parent)
{
    setSegmentStyle(Flat);
    setFrameShape(NoFrame);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::black));
    blank();
}

void DigitDisplay::onSimulatorEvent(const QVariantMap &event)
{
    const QString command = event[SimulatorKey::commandName].toString();
    const int deviceId = event[SimulatorKey::deviceId].toInt();
    const bool clears = command == SimulatorCommand::clearDigits || command == SimulatorCommand::clearDigitsAndOutputs;

    if (command == SimulatorCommand::setDigits) {
        m_deviceId = deviceId;
        showDigits(event[SimulatorKey::displayValue].toInt(), brightnessOf(event[SimulatorKey::brightness]));
    } else if ((clears && deviceId == m_deviceId) || command == SimulatorCommand::simulationStopped) {
        blank();
    }
}

void DigitDisplay::showDigits(int value, double brightness)
{
    m_brightness = brightness;
    QPalette colours = palette();
    // Brightness 0.2 gives a colour value of 0.25 + 0.2 * 0.75 = 0.4.
    colours.setColor(QPalette::WindowText, QColor::fromHsvF(amberHue, 1, std::lerp(dimmest, 1.0, brightness)));
    setPalette(colours);
    // 1234 widens the display to four digits, as it would not fit in three, and a following 50
    // brings it back to three.
    setDigitCount(std::max(leastDigits, QString::number(value).size()));
    display(value);
}

void DigitDisplay::blank()
{
    m_brightness.reset();
    // An empty text lights no segment, whereas a number would show at least one digit.
    display(QString());
}
