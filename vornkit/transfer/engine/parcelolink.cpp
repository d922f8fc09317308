#include "parcelolink.h"

#include "serialport.h"

#include <QDeadlineTimer>

ParceloLink::ParceloLink(SerialPort &port)
    : m_port(port)
{}

void ParceloLink::send(const ParceloMessage &message)
{
    const QByteArray frame = Parcelo::frame(Parcelo::encode(message));
    m_port.write(frame.constData(), frame.size());
    m_port.flush();
    m_counts.sent += frame.size();
}

std::optional<ParceloMessage> ParceloLink::wait(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit, Qt::PreciseTimer);
    int cancelRun = 0;
    while (!deadline.hasExpired() && !isAborted()) {
        // Only the first byte of a burst is waited for, which spares a look at the clock for each of the others.
        auto budget = quint16(deadline.remainingTime());
        for (int burst = 0; burst < Parcelo::maxMessageLength; ++burst, budget = 0) {
            char byte = 0;
            quint32 received = 0;
            if (m_port.read(&byte, 1, &received, budget))
                break;
            ++m_counts.received;

            cancelRun = byte == Parcelo::cancelByte ? cancelRun + 1 : 0;
            if (cancelRun == Parcelo::cancelRunLength) {
                m_cancelled = true;
                return {};
            }
            if (!m_collector.collect(byte))
                continue;
            if (auto message = Parcelo::decode(m_collector.takeMessage()))
                return message;
        }
    }
    return {};
}

bool ParceloLink::isAborted() const
{
    return m_cancelled || m_port.isAborted();
}
