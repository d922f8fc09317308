#pragma once

#include "interfaces/channelframe.h"
#include "interfaces/componentid.h"

/// The base of Vornkit's channels, which add type(), write(), open() and close(). Lives on the GUI thread.
class VornCommsChannel : public ChannelFrame
{
    Q_OBJECT
    Q_INTERFACES(ICommsChannel)

public:
    QString id() const override { return componentObjectId(ComponentId::vornkit, this); }

signals:
    void onDataAvailable() override;
    void opened() override;
    void closed() override;
    void error(ICommsChannel::CommsError error) override;
    void claimChanged(QObject *previous, QObject *current) override;
    void message(QObject *sender, QString name, QVariantMap arguments) override;
    /// Bytes have come, on the thread that received them, which may be another than the channel's. Ahead of
    /// onDataAvailable(), for a reader on a third thread that waits for them.
    void bytesArrived();

protected:
    using ChannelFrame::ChannelFrame;
};
