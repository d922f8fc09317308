#pragma once

#include "parcelocallbacks.h"
#include "parceloframing.h"

#include <chrono>

class SerialPort;

/// Carries the messages of one transfer over a serial port, on the thread that runs the transfer.
class ParceloLink
{
public:
    explicit ParceloLink(SerialPort &port);

    void send(const ParceloMessage &message);
    /// The next sound message. Empty when the time ran out or the transfer was aborted.
    std::optional<ParceloMessage> wait(std::chrono::milliseconds limit);
    /// By our port, or by the peer's cancel sequence.
    bool isAborted() const;
    ParceloByteCounts byteCounts() const { return m_counts; }

private:
    SerialPort &m_port;
    Parcelo::FrameCollector m_collector;
    ParceloByteCounts m_counts;
    bool m_cancelled = false;
};
