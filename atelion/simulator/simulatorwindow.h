#pragma once

#include <QVariantMap>
#include <QWidget>

class QLabel;

class ISimulator;
class TargetSimulator;
class VirtualUart;

/// The "Simulator" tool window: the display's digits, the target, the program's faults and the serial output. Lives on
/// the GUI thread.
class SimulatorWindow : public QWidget
{
    Q_OBJECT

public:
    SimulatorWindow(ISimulator *simulator, TargetSimulator *target, VirtualUart *uart);

private slots:
    void onSimulatorEvent(const QVariantMap &command);

private:
    QLabel *m_faults;
    /// The faults shown are of a run that has ended, and give way to those of the next.
    bool m_faultsAreOld = false;
};
