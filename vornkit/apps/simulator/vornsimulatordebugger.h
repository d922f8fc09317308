#pragma once

#include "interfaces/idebugger.h"

#include <memory>

/// Runs a project's application on the simulated radar. Lives on the GUI thread.
class VornSimulatorDebugger : public QObject, public IDebugger
{
    Q_OBJECT
    Q_INTERFACES(IDebugger)

public:
    explicit VornSimulatorDebugger(QObject *parent = nullptr);
    ~VornSimulatorDebugger() override;

    QObject *object() override { return this; }
    void start(const QVariantMap &settings) override;
    void stop() override;
    QString name() const override;
    bool isIdle() const override;
    QVariantMap &settings() override;

signals:
    void started() override;
    void finished() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
