#include "parceloengine.h"

#include "parceloreceiver.h"
#include "parcelosender.h"
#include "serialport.h"

namespace {

class SilentUpdater final : public ParceloTransferUpdater
{
    void fileTransferRequest(const QString &, quint32, bool) override {}
    void fileSkipped() override {}
    void fileTransferUpdate(quint32, quint32) override {}
    void transferComplete() override {}
    void transferFailed() override {}
};

ParceloTransferUpdater &orSilent(ParceloTransferUpdater *updater)
{
    static SilentUpdater silent;
    return updater ? *updater : silent;
}

void reportEnd(ParceloTransferUpdater &updater, bool complete)
{
    if (complete)
        updater.transferComplete();
    else
        updater.transferFailed();
}

} // namespace

struct ParceloEngine::Private {
    QString folder;
    ParceloByteCounts counts;
};

ParceloEngine::ParceloEngine()
    : d(std::make_unique<Private>())
{}

ParceloEngine::~ParceloEngine() = default;

void ParceloEngine::setFolder(const QString &folder)
{
    d->folder = folder;
}

void ParceloEngine::receive(ParceloTransferUpdater *updater, SerialPort *port)
{
    ParceloLink link(*port);
    const auto outcome = ParceloReceiver(link, orSilent(updater), d->folder).run();
    d->counts = link.byteCounts();
    if (outcome == ParceloReceiver::Outcome::Failed)
        sendCancel(port);
    reportEnd(orSilent(updater), outcome == ParceloReceiver::Outcome::Complete);
}

bool ParceloEngine::send(ParceloTransferUpdater *updater, ParceloFileEnumerator *files, SerialPort *port)
{
    d->counts = {};
    if (!files->first())
        return false;
    ParceloLink link(*port);
    const bool complete = ParceloSender(link, orSilent(updater), *files).run();
    d->counts = link.byteCounts();
    reportEnd(orSilent(updater), complete);
    return complete;
}

void ParceloEngine::sendCancel(SerialPort *port)
{
    port->write(Parcelo::cancelSequence.constData(), Parcelo::cancelSequence.size());
    port->flush();
}

ParceloByteCounts ParceloEngine::byteCounts() const
{
    return d->counts;
}
