#include "simulatorwindow.h"

#include "interfaces/host/isimulator.h"
#include "targetsimulator.h"
#include "ui_simulatorwindow.h"
#include "virtualuart.h"

SimulatorWindow::SimulatorWindow(ISimulator *simulator, TargetSimulator *target, VirtualUart *uart)
{
    Ui::SimulatorWindow ui;
    ui.setupUi(this);

    simulator->addListener(ui.display, SLOT(onSimulatorEvent(QVariantMap)));
    connect(uart, &VirtualUart::received, ui.console, &SerialConsole::appendBytes);

    target->setSpeed(ui.speedSlider->value());
    target->setSignalStrength(ui.signalSlider->value());
    connect(ui.speedSlider, &QSlider::valueChanged, target, &TargetSimulator::setSpeed);
    connect(ui.signalSlider, &QSlider::valueChanged, target, &TargetSimulator::setSignalStrength);
}
