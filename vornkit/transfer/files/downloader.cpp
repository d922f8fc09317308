#include "downloader.h"

#include "vornkit/transfer/engine/commschannelserialport.h"
#include "vornkit/transfer/engine/parceloengine.h"

Downloader::Downloader(ICommsChannel *channel, const QString &folder, QObject *parent)
    : TransferWorker(channel, parent)
    , m_folder(folder)
{}

void Downloader::transfer(ParceloEngine &engine, ParceloTransferUpdater &updater, CommsChannelSerialPort &port)
{
    engine.setFolder(m_folder);
    engine.receive(&updater, &port);
    // A sender never gives up by itself: the radar would go on repeating its blocks, deaf to every command.
    if (port.isAborted())
        ParceloEngine::sendCancel(&port);
}
