#pragma once

#include "interfaces/idevicetool.h"

#include <memory>

/// "Device Information" under a device in the devices tree. Lives on the GUI thread.
class DeviceInformationTool : public QObject, public IDeviceTool
{
    Q_OBJECT
    Q_INTERFACES(IDeviceTool)

public:
    explicit DeviceInformationTool(IDevice *device, QObject *parent = nullptr);
    ~DeviceInformationTool() override;

    QObject *object() override { return this; }
    QString id() const override;
    QString name() const override { return tr("Device Information"); }
    int kind() const override { return OwnIcon; }
    QIcon icon() const override;
    int order() const override { return 100; }
    bool isEnabled() const override { return true; }
    void open() override;
    void close() override;
    bool canOpen(IDevice *) const override { return true; }
    bool canClose(IDevice *) const override { return true; }

private:
    /// Why the editor cannot be opened; empty when it can.
    static QString obstacle();

    struct Private;
    std::unique_ptr<Private> d;
};
