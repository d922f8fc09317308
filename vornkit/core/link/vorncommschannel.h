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

protected:
    using ChannelFrame::ChannelFrame;
};
