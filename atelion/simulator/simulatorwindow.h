#pragma once

#include <QWidget>

class ISimulator;
class TargetSimulator;
class VirtualUart;

/// The "Simulator" tool window: the display's digits, the target and the serial output. Lives on the GUI thread.
class SimulatorWindow : public QWidget
{
    Q_OBJECT

public:
    SimulatorWindow(ISimulator *simulator, TargetSimulator *target, VirtualUart *uart);
};
