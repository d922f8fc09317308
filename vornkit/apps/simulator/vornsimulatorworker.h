#pragma once

#include <QObject>

#include <memory>

class VirtualMachine;

/// Owns the virtual machine of one run and feeds it the simulator's inputs. Lives on the simulator thread; its slots
/// may be called from any, and carry on there.
class VornSimulatorWorker : public QObject
{
    Q_OBJECT

public:
    explicit VornSimulatorWorker(const QString &programPath);
    ~VornSimulatorWorker() override;

    /// Another thread may ask once it has heard of pawnVirtualMachineStarted().
    VirtualMachine *virtualMachine() const;
    /// Ends the program's running call and all later ones, so that the thread can finish. Safe on any thread.
    void breakOff();
    /// See VirtualMachine::checkRunningCall(). Safe on any thread until the thread has ended.
    void checkRunningCall();

public slots:
    void startPawnVirtualMachine();
    void dopplerDetection(int frequency, int second, double amplitude);
    void rotarySwitchValueChanged(int position);
    /// However often another thread calls while the program is busy, one poll waits.
    void onDopplerTimeout();

signals:
    /// Also when the program could not be loaded.
    void pawnVirtualMachineStarted();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
