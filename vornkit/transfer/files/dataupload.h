#pragma once

#include "interfaces/idatauploadprotocol.h"

#include <memory>

class ICommsChannel;
class IDevice;

/// Uploads files to one radar behind the progress dialog. Lives on the GUI thread.
///
/// An attempt ends with either transferComplete() or transferFailed(), which over an open channel happens before
/// open() returns. By then the channel is released and this object inactive, and a listener may deleteLater() it.
/// The user is told of either end, except after cancelling.
class DataUpload : public QObject, public IDataUploadProtocol
{
    Q_OBJECT
    Q_INTERFACES(IDataUploadProtocol)

public:
    explicit DataUpload(IDevice *device);
    ~DataUpload() override;

    IDevice *device() const;

    QObject *object() override { return this; }
    void activate() override;
    void deactivate() override;
    QWidget *widget() override { return nullptr; }
    void open() override;
    void setFiles(const QStringList &files) override;

signals:
    void activated() override;
    void deactivated() override;
    void closed() override;
    void transferComplete() override;
    /// The radar could not be reached, the channel was refused, the transfer broke off or the user cancelled it.
    void transferFailed();

private slots:
    void onDeviceOpened(ICommsChannel *channel);
    void onLinkUp();
    void onDeviceClosed();
    void onDeviceError(int error);
    void onUploadTransferComplete();
    void onTransferFailed(const QString &problem);

private:
    void upload();
    void giveUpWaiting();

    struct Private;
    std::unique_ptr<Private> d;
};
