#pragma once

#include "interfaces/host/ivirtualuart.h"

#include <memory>

/// Collects a simulated device's serial output and hands it on in batches. Lives on the GUI thread.
class VirtualUart : public QObject, public IVirtualUart
{
    Q_OBJECT
    Q_INTERFACES(IVirtualUart)

public:
    VirtualUart();
    ~VirtualUart() override;

    QObject *object() override { return this; }
    /// Of a flood, only the latest bytes are kept.
    void write(const QByteArray &bytes) override;

signals:
    void received(const QByteArray &bytes);

private:
    void deliverBytes();

    struct Private;
    std::unique_ptr<Private> d;
};
