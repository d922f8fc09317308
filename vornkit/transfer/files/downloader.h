#pragma once

#include "transferworker.h"

/// Receives the files that the radar has agreed to send. Its threads are those of every TransferWorker.
class Downloader : public TransferWorker
{
    Q_OBJECT

public:
    /// The channel is already claimed, and the folder ends in a separator.
    Downloader(ICommsChannel *channel, const QString &folder, QObject *parent = nullptr);

private:
    void transfer(ParceloEngine &engine, ParceloTransferUpdater &updater, CommsChannelSerialPort &port) override;

    const QString m_folder;
};
