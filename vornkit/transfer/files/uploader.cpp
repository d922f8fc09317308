#include "uploader.h"

#include "interfaces/icommschannel.h"
#include "simplefileenumerator.h"
#include "vornkit/logging.h"
#include "vornkit/transfer/engine/commschannelserialport.h"
#include "vornkit/transfer/engine/parceloengine.h"

#include <QElapsedTimer>

Uploader::Uploader(ICommsChannel *channel, const QStringList &files, QObject *parent)
    : TransferWorker(channel, parent)
    , m_files(files)
{
    // What an earlier attempt left unread, answers or a cancel sequence, would be taken as meant for this one.
    channel->readAll();
}

void Uploader::transfer(ParceloEngine &engine, ParceloTransferUpdater &updater, CommsChannelSerialPort &port)
{
    ParceloEngine::sendCancel(&port);
    ParceloEngine::sendCancel(&port);

    // The radar's answer is not parsed: the engine drops it with everything else that is not a frame.
    const QByteArray command = "RECEIVEFILES\r\n";
    qCDebug(vornkitLog) << "sending command!!!!" << command;
    port.writeBytes(command);
    port.flush();

    qCDebug(vornkitLog) << "sending files...";
    QElapsedTimer clock;
    clock.start();
    SimpleFileEnumerator files;
    files.setFiles(m_files);
    if (!engine.send(&updater, &files, &port)) {
        qCDebug(vornkitLog) << "sending cancel!!!";
        ParceloEngine::sendCancel(&port);
    }
    const auto [sent, received] = engine.byteCounts();
    qCDebug(vornkitLog) << "finished! took " << clock.elapsed() << "tx:" << sent << "rx:" << received;
}
