#pragma once

#include "transferworker.h"

#include <QStringList>

/// Tells the radar to receive files, and sends them. Its threads are those of every TransferWorker.
class Uploader : public TransferWorker
{
    Q_OBJECT

public:
    /// The channel is already claimed.
    Uploader(ICommsChannel *channel, const QStringList &files, QObject *parent = nullptr);

private:
    void transfer(ParceloEngine &engine, ParceloTransferUpdater &updater, CommsChannelSerialPort &port) override;

    const QStringList m_files;
};
