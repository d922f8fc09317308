/*
 * Runs a transfer as one blocking call, joining a link, a receiver or sender, and the caller's
 * updater. Either direction runs to its end, flushes the link, keeps its byte counts, notes a file
 * problem and only then reports the outcome. The results stay in Private until the next run
 * replaces them.
 */
#include "parceloengine.h"

#include "parceloreceiver.h"
#include "parcelosender.h"
#include "serialport.h"

#include <QDir>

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
    // One stateless object serves every run that has no updater.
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
    QString fileProblem;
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
    d->fileProblem.clear();
    ParceloLink link(*port);
    ParceloReceiver receiver(link, orSilent(updater), d->folder);
    const auto outcome = receiver.run();
    link.flush();
    d->counts = link.byteCounts();
    // Only this outcome leaves a problem text and cancels the peer; one that is neither Failed nor
    // Complete is just reported as failed. The counts were copied before, so they leave out the
    // cancel bytes.
    if (outcome == ParceloReceiver::Outcome::Failed) {
        d->fileProblem = receiver.problem();
        sendCancel(port);
    }
    reportEnd(orSilent(updater), outcome == ParceloReceiver::Outcome::Complete);
}

bool ParceloEngine::send(ParceloTransferUpdater *updater, ParceloFileEnumerator *files, SerialPort *port)
{
    // Cleared before the early return below, which would otherwise leave the previous run's
    // figures.
    d->counts = {};
    d->fileProblem.clear();
    if (!files->first())
        return false;
    ParceloLink link(*port);
    ParceloSender sender(link, orSilent(updater), *files);
    const bool complete = sender.run();
    link.flush();
    d->counts = link.byteCounts();
    if (const QString path = sender.failedFile(); !path.isEmpty())
        d->fileProblem = tr("%1 could not be read and sent whole.").arg(QDir::toNativeSeparators(path));
    reportEnd(orSilent(updater), complete);
    return complete;
}

void ParceloEngine::sendCancel(SerialPort *port)
{
    // A port may hold back a short write, so without the flush these bytes could stay in its
    // buffer.
    port->write(Parcelo::cancelSequence.constData(), Parcelo::cancelSequence.size());
    port->flush();
}

ParceloByteCounts ParceloEngine::byteCounts() const
{
    return d->counts;
}

QString ParceloEngine::fileProblem() const
{
    return d->fileProblem;
}
