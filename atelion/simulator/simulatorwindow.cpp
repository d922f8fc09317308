/*
 * Connects the simulator, its target and its serial port to the widgets of one window. Commands
 * and serial bytes flow in to the display, the fault label and the console, and slider movements
 * flow out to the target.
 */
#include "simulatorwindow.h"

#include "interfaces/host/isimulator.h"
#include "targetsimulator.h"
#include "ui_simulatorwindow.h"
#include "virtualuart.h"

SimulatorWindow::SimulatorWindow(ISimulator *simulator, TargetSimulator *target, VirtualUart *uart)
{
    // Only a set of pointers, which may go when the constructor ends: the window owns the widgets
    // themselves.
    Ui::SimulatorWindow ui;
    ui.setupUi(this);

    simulator->addListener(ui.display, SLOT(onSimulatorEvent(QVariantMap)));
    m_faults = ui.faults;
    simulator->addListener(this, SLOT(onSimulatorEvent(QVariantMap)));
    connect(uart, &VirtualUart::received, ui.console, &SerialConsole::appendBytes);

    // The sliders signal only changes, so the target has to be given their starting values here.
    target->setSpeed(ui.speedSlider->value());
    target->setSignalStrength(ui.signalSlider->value());
    connect(ui.speedSlider, &QSlider::valueChanged, target, &TargetSimulator::setSpeed);
    connect(ui.signalSlider, &QSlider::valueChanged, target, &TargetSimulator::setSignalStrength);
}

void SimulatorWindow::onSimulatorEvent(const QVariantMap &command)
{
    const QString name = command[SimulatorKey::commandName].toString();
    if (name != SimulatorCommand::programFault)
        return;
    const QString message = command[SimulatorKey::message].toString();
    // Faults add up, one to a line.
    m_faults->setText(m_faults->text().isEmpty() ? message : m_faults->text() + '\n' + message);
    m_faults->show();
}

void SimulatorWindow::onRunStarted()
{
    m_faults->clear();
    m_faults->hide();
}
