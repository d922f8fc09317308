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

public slots:
    /// The faults of the last run stay until the next one starts.
    void onRunStarted();

private slots:
    void onSimulatorEvent(const QVariantMap &command);

private:
    QLabel *m_faults;
};
