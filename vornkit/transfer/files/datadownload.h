#pragma once

#include "interfaces/idatadownloadprotocol.h"

#include <memory>

class IDevice;
class ICommsChannel;

/// Downloads one radar's logs: asks the user which, requests them, receives them behind the progress dialog and says
/// how that ended. Lives on the GUI thread, as long as its device.
class DataDownload : public QObject, public IDataDownloadProtocol
{
    Q_OBJECT
    Q_INTERFACES(IDataDownloadProtocol)

public:
    explicit DataDownload(IDevice *device);
    ~DataDownload() override;

    QObject *object() override { return this; }
    void activate() override {}
    void deactivate() override;
    QWidget *widget() override { return nullptr; }
    void open() override;

    Q_INVOKABLE bool canReleaseCommsChannel() const;

signals:
    void activated() override;
    void deactivated() override;
    void closed() override;

private slots:
    void onDeviceOpened(ICommsChannel *channel);
    void onLinkUp();
    void onDeviceClosed();
    void onDeviceError(int error);
    void onClaimChanged();
    void onCommsChannelDataAvailable();
    void handleInput(const QByteArray &input);
    void onDownloadFailed();
    void onStartDownload();

private:
    void sendRequest();
    void giveUpWaiting();
    /// For the GUI thread; returns at once.
    void reportNoDownload(const QString &problem);

    struct Private;
    std::unique_ptr<Private> d;
};
