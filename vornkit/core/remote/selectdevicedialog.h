#pragma once

#include <QDialog>

#include <memory>

class IDevice;

/// Asks whether a remote device is provisioned over its own channel or through one of the local radars.
/// Lives on the GUI thread.
class SelectDeviceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SelectDeviceDialog(const QList<IDevice *> &devices, QWidget *parent = nullptr);
    ~SelectDeviceDialog() override;

    /// Null for provisioning remotely.
    IDevice *selectedDevice() const;

private:
    void updateControls();

    struct Private;
    std::unique_ptr<Private> d;
};
