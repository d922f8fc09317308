/*
 * Sends the enumerator's files one after another, as a state machine that run() drives. Each round
 * serves the window if a file is being sent, then waits for one message and handles it, or repeats
 * the control message when none came. At most one control message is outstanding, in m_control,
 * while each block in flight has its own slot and resend time. A file is offered, then sent from
 * an agreed offset or skipped, and the next one follows once every slot is free.
 */
#include "parcelosender.h"

#include "checksum.h"
#include "transfertimeouts.h"
#include "vornkit/logging.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

using Type = ParceloMessageType;

/// Block numbers go on rising across files and transfers. A sender starts from here but counts on by itself: a file's
/// blocks must be consecutive even while another radar is being served.
std::atomic<quint32> nextBlockNumber = 0;

} // namespace

ParceloSender::ParceloSender(ParceloLink &link, ParceloTransferUpdater &updater, ParceloFileEnumerator &files)
    : m_link(link)
    , m_updater(updater)
    , m_files(files)
    , m_ownBlockNumber(nextBlockNumber)
    , m_slots(Parcelo::maxWindow)
{}

bool ParceloSender::run()
{
    offerFile();
    reportFile();
    while (m_state != State::Complete) {
        if (m_state == State::Failed || m_link.isAborted())
            return false;
        // This may itself end the file or fail. After a failure the wait below still runs once,
        // but no message is acted on in that state, and the next round returns false.
        if (m_state == State::Sending)
            serveWindow();
        if (const auto message = m_link.wait(transferTimeouts.senderWait))
            handle(*message);
        else if (!m_link.isAborted())
            repeatControl();
    }
    return true;
}

void ParceloSender::transmit(Unanswered &unanswered)
{
    m_link.send(unanswered.message);
    unanswered.resendTime.setRemainingTime(transferTimeouts.resend);
}

void ParceloSender::transmit(quint32 slot, QDeadlineTimer resendTime)
{
    Block &block = m_slots[slot];
    m_link.sendBlock(block.number, slot, block.data.data(), int(block.length));
    block.resendTime = resendTime;
}

void ParceloSender::sendControl(const ParceloMessage &message, State next)
{
    // Replaces the previous control message, which by now is answered or no longer needed.
    m_control = {message};
    transmit(m_control);
    m_state = next;
}

void ParceloSender::repeatControl()
{
    // While sending, the blocks carry their own resend times, and m_control holds a message that
    // has been answered already.
    if (m_state == State::Sending || m_state == State::Failed || !m_control.resendTime.hasExpired())
        return;
    // The offer is made afresh, so that a file that has grown is announced with its new size. No
    // block number has been used since, so an unchanged file gives the same header, which the
    // receiver knows as a repeat.
    if (m_state == State::AwaitingReady)
        offerFile();
    else
        transmit(m_control);
}

void ParceloSender::offerFile()
{
    m_file.close();
    m_file.setFileName(m_files.filePath());
    const bool opened = m_file.open(QIODevice::ReadOnly);
    qCDebug(vornkitLog) << "opening" << m_file.fileName() << opened;

    const QByteArray name = m_files.fileName().toLatin1();
    // The size must fit its 32-bit field, and the name the longest message. On failure m_file
    // keeps its name for failedFile().
    if (!opened || m_file.size() > std::numeric_limits<quint32>::max() || name.size() > Parcelo::maxNameLength) {
        m_state = State::Failed;
        return;
    }
    m_fileSize = quint32(m_file.size());
    sendControl({Type::FileHeader, {m_fileSize, m_ownBlockNumber, Parcelo::maxBlockSize}, name}, State::AwaitingReady);
}

// True says that another file was tried, not that it could be opened: offerFile() may have set
// State::Failed, which reportFile() checks.
bool ParceloSender::offerNextFile()
{
    if (!m_files.next()) {
        sendControl({Type::EndOfTransfer}, State::AwaitingEnd);
        return false;
    }
    offerFile();
    return true;
}

void ParceloSender::reportFile()
{
    if (m_state != State::Failed)
        m_updater.fileTransferRequest(m_file.fileName(), m_fileSize, false);
}

void ParceloSender::startSending(quint32 offset)
{
    // Cannot wrap: the offset is 0, or the length of a matching copy that is shorter than the
    // file.
    m_remaining = m_fileSize - offset;
    m_exhausted = false;
    m_state = m_file.seek(offset) ? State::Sending : State::Failed;
}

void ParceloSender::serveWindow()
{
    // One look at the clock serves the whole window.
    const QDeadlineTimer now = QDeadlineTimer::current(Qt::PreciseTimer);
    const QDeadlineTimer resendTime = now + transferTimeouts.resend.count();
    for (quint32 slot = 0; slot < m_window; ++slot) {
        Block &block = m_slots[slot];
        if (block.inFlight) {
            if (block.resendTime <= now)
                transmit(slot, resendTime);
        } else if (!m_exhausted) {
            if (!readBlock(block)) {
                m_state = State::Failed;
                return;
            }
            transmit(slot, resendTime);
        }
    }

    // The next header must wait for the last acknowledgement, since the receiver fails the
    // transfer when another file is offered before the current one is complete.
    const auto isFree = [](const Block &block) { return !block.inFlight; };
    if (m_exhausted && std::ranges::all_of(m_slots, isFree) && offerNextFile())
        reportFile();
}

bool ParceloSender::readBlock(Block &block)
{
    // With blocks of 1024, a file of 2500 bytes gives 1024, 1024 and 452, and the third sets
    // m_exhausted. An empty file gives one block of length 0, for which a read of 0 bytes counts
    // as success.
    const quint32 length = qMin(m_blockSize, m_remaining);
    if (m_file.read(block.data.data(), length) != length)
        return false;
    m_remaining -= length;
    m_exhausted = m_remaining == 0;
    // Moves the starting point for senders made later; this one numbers its blocks from its own
    // counter.
    ++nextBlockNumber;
    block.inFlight = true;
    block.number = m_ownBlockNumber++;
    block.length = length;
    return true;
}

void ParceloSender::handle(const ParceloMessage &message)
{
    // An answer counts only in the state that awaits it. Otherwise a repeated ReceiveReady that
    // came while sending would start the file again from 0.
    const auto is = [&](Type type, State awaitedIn) { return message.type == type && m_state == awaitedIn; };

    if (is(Type::BlockAck, State::Sending)) {
        onBlockAck(message.fields[0], message.fields[1]);
    } else if (is(Type::ReceiveReady, State::AwaitingReady)) {
        m_blockSize = Parcelo::limited(message.fields[0], Parcelo::maxBlockSize);
        // At most 32, the size of m_slots, so each slot below the window exists.
        m_window = Parcelo::limited(message.fields[1], Parcelo::maxWindow);
        startSending(0);
    } else if (is(Type::CrcCheckRequest, State::AwaitingReady)) {
        onCrcCheckRequest(message.fields[0], message.fields[1]);
    } else if (is(Type::ResumeAccepted, State::AwaitingResume)) {
        // No ReceiveReady came for this file, so block size and window stay as the last one set
        // them, or at their defaults.
        startSending(m_resumeOffset);
    } else if (is(Type::SkipFileAck, State::AwaitingSkipAnswer)) {
        m_updater.fileSkipped();
        offerNextFile();
    } else if (is(Type::EndOfTransferAck, State::AwaitingEnd)) {
        m_state = State::Complete;
    }
}

void ParceloSender::onCrcCheckRequest(quint32 crc, quint32 length)
{
    // For a file of 2500 bytes, a matching copy of 1000 resumes at 1000 and one of 2500 is
    // skipped. A copy of 3000, or one that differs, starts again from 0.
    const bool copyMatches = length <= m_fileSize && jamCrcOfFile(m_file, length) == crc;
    if (copyMatches && length == m_fileSize) {
        sendControl({Type::SkipFile}, State::AwaitingSkipAnswer);
    } else {
        m_resumeOffset = copyMatches ? length : 0;
        sendControl({Type::ResumeFrom, {m_resumeOffset}}, State::AwaitingResume);
    }
}

void ParceloSender::onBlockAck(quint32 number, quint32 slot)
{
    // The range is tested before the slot is looked up. The number tells a late acknowledgement
    // for the slot's earlier block, and inFlight a second one for the same block, so neither frees
    // the slot or reports progress twice.
    if (slot >= m_window || !m_slots[slot].inFlight || m_slots[slot].number != number)
        return;
    m_slots[slot].inFlight = false;
    m_updater.fileTransferUpdate(m_fileSize - m_remaining, m_slots[slot].length);
}
