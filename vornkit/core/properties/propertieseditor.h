#pragma once

#include "interfaces/ieditor.h"

#include <QVariantMap>

#include <memory>

class ICommsChannel;
class IDevice;
struct Reply;

/// The "Properties" page of one radar. A fixed sequence of queries fills the form; after that the editor carries out
/// one change at a time, and tells the user of any that the radar does not confirm. Lives on the GUI thread.
class PropertiesEditor : public QObject, public IEditor
{
    Q_OBJECT
    Q_INTERFACES(IEditor)

public:
    explicit PropertiesEditor(IDevice *device);
    ~PropertiesEditor() override;

    /// Asks the device for its channel. The queries begin when that arrives. False, and told, when it never will.
    bool openDevice();
    /// Not while the queries run, and not while firmware is on its way.
    Q_INVOKABLE bool canReleaseCommsChannel() const;

    QObject *object() override { return this; }
    QWidget *widget() override;
    QString name() const override;
    QString fileName() const override { return {}; }
    IDocument *document() override { return nullptr; }
    QString context() const override { return "PropertiesEditor"; }
    void activated() override {}
    void deactivated() override {}
    bool isModified() const override { return false; }
    void closed() override;

signals:
    void nameChanged() override;

public slots:
    void onDeviceOpened(ICommsChannel *channel);
    void onCommsChannelDataAvailable();
    void handleInput(const QByteArray &input);
    /// Sends a bare image, or the radar's image out of a package, and hands it to the boot loader.
    void uploadFirmware(const QString &fileName);
    void onUpdateFirmware();
    void onSetDateTime(int mode);
    void onCommsChannelClosed();
    void onClaimChanged(QObject *previous, QObject *current);
    void onSetApplication(const QString &application);
    void onUpdateBluetoothSettings();
    void onCommsChannelMessage(QObject *sender, const QString &message, const QVariantMap &arguments);
    void onSetTimeZone(const QString &zone);
    void onEraseStorage();
    void onDeviceClosed();
    void onDeviceError(int error);
    /// Sends the query that is due, if any.
    void retrieveInfo();

private:
    enum class State;

    void enter(State state);
    void requestChange(State change, const QString &command);
    /// False when the channel is not to be had.
    bool sendCommand(const QString &command);
    void handleQueryReply(const Reply &reply);
    void handleChangeReply(const Reply &reply);
    void giveUpChange(const QString &explanation);
    void onExchangeFailed(int failure);
    void uploadImage(const QString &path);

    struct Private;
    std::unique_ptr<Private> d;
};
