#pragma once

#include <QDialog>

#include <memory>

class IRemoteDevice;
class RemoteDevices;
class TcpAccess;
struct TcpAddress;

/// Adds, edits, provisions and removes remote radars. Every change takes effect at once. Lives on the GUI thread.
class RemoteListDialog : public QDialog
{
    Q_OBJECT

public:
    RemoteListDialog(RemoteDevices *devices, TcpAccess *access, QWidget *parent);
    ~RemoteListDialog() override;

private:
    void onAdd();
    void onEdit();
    void onProvision();
    void onRemove();

    /// False when the user cancels.
    bool askForSettings(IRemoteDevice *device, const TcpAddress &address);
    IRemoteDevice *currentDevice() const;
    void showDevices(IRemoteDevice *current);

    struct Private;
    std::unique_ptr<Private> d;
};
