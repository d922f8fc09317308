/*
 * Declares the tool that shows a device's settings in an editor page. The page closes when the
 * protocol reports closed(), and a lost connection noted just before turns that into a warning.
 */
#pragma once

#include "interfaces/idevicetool.h"

#include <memory>

class IDeviceConfigurationProtocol;

/// Opens the editor of a device's settings. Lives on the GUI thread.
class ConfigureTool : public QObject, public IDeviceTool
{
    Q_OBJECT
    Q_INTERFACES(IDeviceTool)

public:
    ConfigureTool(IDevice *device, IDeviceConfigurationProtocol *protocol);
    ~ConfigureTool() override;

    QObject *object() override { return this; }
    QString id() const override;
    QString name() const override { return tr("Configuration"); }
    int kind() const override { return Configuration; }
    bool isEnabled() const override { return true; }
    void open() override;
    void close() override;
    bool canOpen(IDevice *) const override { return true; }
    bool canClose(IDevice *) const override { return true; }

private slots:
    // Both slots are connected by name through SLOT(), so a mismatch shows up only at run time.
    void onProtocolClosed();
    void onDeviceError(int error);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
