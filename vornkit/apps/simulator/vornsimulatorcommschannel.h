#pragma once

#include "vornkit/core/link/vorncommschannel.h"

#include <memory>

class VirtualMachine;

/// The simulated radar's channel, which answers the command protocol itself. Of the signals, opened() and error()
/// never come. Lives on the GUI thread.
class VornSimulatorCommsChannel : public VornCommsChannel
{
    Q_OBJECT

public:
    explicit VornSimulatorCommsChannel(const QString &name, QObject *parent = nullptr);
    ~VornSimulatorCommsChannel() override;

    int type() const override { return Simulator; }
    /// On the GUI thread, all answers are announced before this returns. From another, the bytes are sent there.
    int write(const QByteArray &data) override;
    void open() override;
    void close() override;

    /// Keeps a reference, which is used as long as there is a machine.
    void setSettings(const QVariantMap &settings);
    void setVirtualMachine(VirtualMachine *machine);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
