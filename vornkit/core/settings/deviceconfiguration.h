/*
 * Declares a tool that is driven by events: the device announces opening, closing and errors, and
 * the channel announces data, a changed claim and messages. Slots take these in, and private
 * functions send commands and handle the bytes that arrive. The state they share sits in Private,
 * out of the header.
 */
#pragma once

#include "interfaces/commandclient.h"
#include "interfaces/ideviceconfigurationprotocol.h"

#include <QVariantMap>

#include <memory>

class ICommsChannel;
class IDevice;

/// Reads a radar's settings into a property tree and sends every edit back, one at a time and whenever the channel
/// is free. Lives on the GUI thread.
class DeviceConfiguration : public QObject, public IDeviceConfigurationProtocol
{
    Q_OBJECT
    Q_INTERFACES(IDeviceConfigurationProtocol)

public:
    explicit DeviceConfiguration(IDevice *device, QObject *parent = nullptr);
    // Has to be defined where Private is complete, because the unique_ptr cannot delete an
    // incomplete type.
    ~DeviceConfiguration() override;

    QObject *object() override { return this; }
    void activate() override;
    void deactivate() override;
    QWidget *widget() override;
    void open() override;
    bool restoreState(const QByteArray &) override { return false; }
    QByteArray saveState() const override { return {}; }

    Q_INVOKABLE bool canReleaseCommsChannel() const;

signals:
    // These signals also implement the interface's virtual functions. The interface is no QObject,
    // so a connection goes through object().
    void activated() override;
    void deactivated() override;
    void closed() override;

private slots:
    void onDeviceOpened(ICommsChannel *channel);
    void onDeviceClosed();
    void onDeviceError(int error);
    void onCommsChannelDataAvailable();
    void onClaimChanged(QObject *previous, QObject *next);
    void onCommsChannelMessage(QObject *sender, QString name, QVariantMap arguments);

private:
    void onExchangeFailed(CommandClient::Failure failure);
    void resumeIfChannelIsFree();
    void sendNextCommand();
    bool sendCommand(const QString &activity, const QString &command);
    void handleInput(const QByteArray &bytes);

    struct Private;
    std::unique_ptr<Private> d;
};
