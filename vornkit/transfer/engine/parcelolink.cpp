#include "parcelolink.h"

#include "serialport.h"

#include <QDeadlineTimer>

namespace {

/// Enough for the whole window of blocks at once.
constexpr int readSize = 64 * 1024;
/// Half a window: the peer deals with one half of what we send while we make the other.
constexpr int mostGathered = int(Parcelo::maxWindow / 2);

/// Room for half a window of the longest frames.
constexpr int outputRoom = mostGathered * (1 + 2 * Parcelo::maxMessageLength);

} // namespace

ParceloLink::ParceloLink(SerialPort &port)
    : m_port(port)
    , m_input(readSize, Qt::Uninitialized)
{
    m_output.reserve(outputRoom);
}

ParceloLink::~ParceloLink()
{
    flush();
    // What follows the transfer is for whoever reads the port next.
    if (m_inputStart < m_inputEnd)
        m_port.unread(m_input.constData() + m_inputStart, quint32(m_inputEnd - m_inputStart));
}

void ParceloLink::send(const ParceloMessage &message)
{
    const int before = m_output.size();
    Parcelo::appendFrame(m_output, Parcelo::encode(message));
    gathered(before);
}

void ParceloLink::sendBlock(quint32 number, quint32 slot, const char *data, int size)
{
    const int before = m_output.size();
    const auto head = Parcelo::encodeDataBlockHead(number, slot, data, size);
    Parcelo::appendFrame(m_output, head.data(), int(head.size()), data, size);
    gathered(before);
}

void ParceloLink::gathered(int before)
{
    m_counts.sent += m_output.size() - before;
    if (++m_gathered == mostGathered)
        flush();
}

void ParceloLink::flush()
{
    if (m_output.isEmpty())
        return;
    m_port.writeWhole(m_output);
    m_gathered = 0;
    if (m_output.isDetached()) {
        m_output.resize(0);
        return;
    }
    // The port still holds those bytes, shared: the next frames go to room that it has given back, or to new room as
    // large as theirs.
    const int used = m_output.size();
    for (QByteArray &spare : m_spares) {
        if (spare.isNull() || spare.isDetached()) {
            std::swap(spare, m_output);
            if (m_output.isNull())
                m_output.reserve(used);
            m_output.resize(0);
            return;
        }
    }
    m_output = QByteArray();
    m_output.reserve(used);
}

std::optional<ParceloMessage> ParceloLink::wait(std::chrono::milliseconds limit)
{
    using Collected = Parcelo::FrameCollector::Collected;
    // From the first time that nothing is at hand: a look at the clock for each message would cost more than the
    // message.
    std::optional<QDeadlineTimer> deadline;
    m_collector.restartCancelRun();
    // Bytes that have come already are taken without a look at the clock, up to a long message's worth.
    int unclocked = 0;
    while (true) {
        while (m_inputStart < m_inputEnd) {
            int taken = 0;
            const Collected collected =
                m_collector.collect(m_input.constData() + m_inputStart, m_inputEnd - m_inputStart, &taken);
            m_inputStart += taken;
            m_counts.received += taken;
            if (collected == Collected::CancelRun) {
                m_cancelled = true;
                return {};
            }
            if (collected == Collected::Message) {
                const auto bytes = m_collector.takeMessageInPlace();
                if (auto message = Parcelo::decode(bytes.data(), int(bytes.size())))
                    return message;
            }
        }
        if (isAborted())
            return {};

        quint32 received = 0;
        const bool atHand =
            unclocked < Parcelo::maxMessageLength && !m_port.readSome(m_input.data(), readSize, &received, 0);
        if (!atHand) {
            // The peer may be waiting for what we have gathered.
            flush();
            if (!deadline)
                deadline.emplace(limit, Qt::PreciseTimer);
            if (deadline->hasExpired())
                return {};
            unclocked = 0;
            m_port.readSome(m_input.data(), readSize, &received, quint16(deadline->remainingTime()));
        }
        unclocked += int(received);
        m_inputStart = 0;
        m_inputEnd = int(received);
    }
}

bool ParceloLink::isAborted() const
{
    return m_cancelled || m_port.isAborted();
}
