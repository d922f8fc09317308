#include "parceloreceiver.h"

#include "transfertimeouts.h"
#include "vornkit/logging.h"

#include <QFileInfo>

using namespace std::chrono_literals;

namespace {

using Type = ParceloMessageType;

/// What follows the last separator of either kind. A bare ".." is left, but names nothing that opens as a file.
QString plainName(const QString &name)
{
    return name.mid(qMax(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
}

} // namespace

ParceloReceiver::ParceloReceiver(ParceloLink &link, ParceloTransferUpdater &updater, const QString &folder)
    : m_link(link)
    , m_updater(updater)
    , m_folder(folder)
{
    // Kept across runs.
    m_run.reserve(int(Parcelo::maxWindow / 2 * Parcelo::maxBlockSize));
}

ParceloReceiver::Outcome ParceloReceiver::run()
{
    while (!m_ended) {
        if (m_link.isAborted())
            return Outcome::Aborted;
        // Blocks that have come already join the run; the run is stored once nothing more is at hand.
        const auto message = m_link.wait(m_runBlocks.empty() ? transferTimeouts.receiverWait : 0ms);
        if (message ? !handle(*message) : !storeRun())
            return Outcome::Failed;
    }
    return Outcome::Complete;
}

bool ParceloReceiver::handle(const ParceloMessage &message)
{
    // Whatever else comes is answered as if each block before it had been stored on its own.
    if (message.type != Type::DataBlock && !storeRun())
        return false;
    switch (message.type) {
    case Type::FileHeader:
        return onFileHeader(message);
    case Type::ResumeFrom:
        return onResumeFrom(message.fields[0]);
    case Type::DataBlock:
        return onDataBlock(message.fields[0], message.fields[1], message.payload);
    case Type::SkipFile:
        return onSkipFile();
    case Type::EndOfTransfer:
        return onEndOfTransfer();
    default:
        return true;
    }
}

bool ParceloReceiver::onFileHeader(const ParceloMessage &header)
{
    // A header that merely comes again gets the same answer, and must not disturb what has been stored since.
    if (!m_file || header != m_header) {
        // A file that has grown while our answer was lost is offered anew. Any other header ends the current file.
        if (m_file && !m_file->isComplete() && header.payload != m_header.payload)
            return false;
        m_header = header;
        // A file that is not there yet is answered first, and made while the radar begins to send: making and
        // reserving it costs more than the rest of the answer, and each file of a download waits for it.
        if (QFileInfo(localPath()).size() == 0) {
            m_link.send(readyAnswer());
            // Should a copy appear meanwhile, the blocks that come must not go into it unasked.
            return openFile() && m_headerAnswer.type == Type::ReceiveReady;
        }
        if (!openFile())
            return false;
    }
    m_link.send(m_headerAnswer);
    return true;
}

QString ParceloReceiver::localPath() const
{
    return m_folder + plainName(QString::fromLatin1(m_header.payload));
}

ParceloMessage ParceloReceiver::readyAnswer() const
{
    const quint32 proposedBlockSize = m_header.fields[2];
    return {Type::ReceiveReady, {Parcelo::limited(proposedBlockSize, Parcelo::maxBlockSize), Parcelo::maxWindow}};
}

bool ParceloReceiver::openFile()
{
    qCDebug(vornkitLog) << "START FILE TRANSFER";
    const quint32 size = m_header.fields[0];
    const QString name = QString::fromLatin1(m_header.payload);
    const QString path = localPath();
    m_firstBlock = m_header.fields[1];
    m_bytesReceived = 0;
    if (!m_file.emplace(path, size).open())
        return false;

    const qint64 copyLength = m_file->size();
    m_updater.fileTransferRequest(name, size, copyLength > 0);
    if (copyLength == 0) {
        m_headerAnswer = readyAnswer();
        m_blockSize = m_headerAnswer.fields[0];
        return m_file->startAt(0);
    }

    qCDebug(vornkitLog) << "asking for CRC check on" << path << copyLength;
    const auto crc = m_file->crc();
    if (crc)
        m_headerAnswer = {Type::CrcCheckRequest, {*crc, quint32(copyLength)}};
    return crc.has_value();
}

bool ParceloReceiver::onResumeFrom(quint32 offset)
{
    if (!m_file)
        return true;
    // A late repeat must not cut off the blocks that came after the original.
    if (m_file->startOffset() != offset) {
        if (m_file->hasNewData() || !m_file->startAt(offset))
            return false;
        m_bytesReceived = offset;
        m_updater.fileTransferUpdate(offset, 0);
    }
    m_link.send({Type::ResumeAccepted});
    return true;
}

bool ParceloReceiver::onDataBlock(quint32 number, quint32 slot, const QByteArray &data)
{
    if (!m_file || !m_file->startOffset() || quint32(data.size()) > m_blockSize)
        return true;

    // Block numbers wrap around, so it is their difference that tells a block of an earlier file.
    const auto index = qint32(number - m_firstBlock);
    const qint64 position = *m_file->startOffset() + qint64(index) * m_blockSize;
    const qint64 runEnd = m_runBlocks.empty() ? 0 : m_runStart + m_run.size();
    if (index < 0 || position > qMax(m_file->knownEnd(), runEnd) + Parcelo::maxWindow * m_blockSize)
        return true;

    if (!m_runBlocks.empty() && position != runEnd && !storeRun())
        return false;
    if (m_runBlocks.empty())
        m_runStart = position;
    m_run += data;
    m_runBlocks.push_back({number, slot, quint32(data.size())});
    // Half a window at most: the sender goes on with the answered half while the other is stored.
    return m_runBlocks.size() < Parcelo::maxWindow / 2 || storeRun();
}

bool ParceloReceiver::storeRun()
{
    if (m_runBlocks.empty())
        return true;
    // Acknowledged only once the system has taken them, so that a full disk shows first.
    if (!m_file->write(m_runStart, m_run))
        return false;
    for (const RunBlock &block : m_runBlocks) {
        m_bytesReceived += block.size;
        m_updater.fileTransferUpdate(m_bytesReceived, block.size);
        m_link.send({Type::BlockAck, {block.number, block.slot}});
    }
    m_run.resize(0);
    m_runBlocks.clear();
    return true;
}

bool ParceloReceiver::onSkipFile()
{
    // Only a whole copy that we asked about can be skipped; anything else is a repeat whose answer was lost.
    const quint32 announcedSize = m_header.fields[0];
    if (m_file && !m_file->startOffset() && m_file->size() >= announcedSize) {
        m_file.reset();
        m_updater.fileSkipped();
    }
    m_link.send({Type::SkipFileAck});
    return true;
}

bool ParceloReceiver::onEndOfTransfer()
{
    if (m_file && !m_file->isComplete())
        return false;
    m_link.send({Type::EndOfTransferAck});
    m_ended = true;
    return true;
}
