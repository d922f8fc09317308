#pragma once

#include "interfaces/ieditor.h"

#include <memory>

class ICommsChannel;
class IDevice;

/// The page that shows a radar's live view. While it is the current editor it holds the channel and keeps the stream
/// running. Lives on the GUI thread.
class SignalViewerEditor : public QObject, public IEditor
{
    Q_OBJECT
    Q_INTERFACES(IEditor)

public:
    explicit SignalViewerEditor(IDevice *device, QObject *parent = nullptr);
    ~SignalViewerEditor() override;

    /// Asks the device for its channel. False when the device refuses.
    bool openDevice();
    Q_INVOKABLE bool canReleaseCommsChannel() const { return false; }

    QObject *object() override { return this; }
    QWidget *widget() override;
    QString name() const override;
    QString fileName() const override { return {}; }
    IDocument *document() override { return nullptr; }
    QString context() const override { return "SignalViewerEditor"; }
    void activated() override;
    void deactivated() override;
    bool isModified() const override { return false; }
    void closed() override;

signals:
    void nameChanged() override;

private slots:
    void onDeviceOpened(ICommsChannel *channel);
    void onCommsChannelDataAvailable();
    void onCommsChannelClosed() { onDeviceClosed(); }
    void onRefreshTimer();
    void onDeviceClosed();

private:
    void requestLiveView();
    void handleReply(const QString &reply);
    void readLiveLines();
    void handleLiveLine(const QString &line);

    struct Private;
    std::unique_ptr<Private> d;
};
