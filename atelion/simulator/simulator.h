#pragma once

#include "interfaces/host/isimulator.h"

#include <memory>

/// Carries a simulated device's commands from its thread to the listeners. Lives on the GUI thread.
class Simulator : public QObject, public ISimulator
{
    Q_OBJECT
    Q_INTERFACES(ISimulator)

public:
    Simulator();
    ~Simulator() override;

    QObject *object() override { return this; }
    /// Slows down a thread that posts faster than the listeners can follow. No command is dropped.
    void postCommand(const QVariantMap &command) override;
    void addListener(QObject *receiver, const char *member) override;
    void stopSimulation() override;

signals:
    void commandArrived(const QVariantMap &command);

private:
    void deliverCommands();

    struct Private;
    std::unique_ptr<Private> d;
};
