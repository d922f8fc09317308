#pragma once

#include "parcelocallbacks.h"
#include "parceloframing.h"

#include <chrono>

class SerialPort;

/// Carries the messages of one transfer over a serial port, on the thread that runs the transfer. It reads what has
/// come in bulk, and gathers what it sends until it would wait for the peer, or has half a window's worth.
class ParceloLink
{
public:
    explicit ParceloLink(SerialPort &port);
    /// Writes what is still gathered, and gives back to the port what it has read beyond the last message.
    ~ParceloLink();

    /// The frame goes out with the next wait that finds nothing at hand, with flush(), or with the frames that make
    /// half a window.
    void send(const ParceloMessage &message);
    /// A DataBlock, framed straight from where its data lies.
    void sendBlock(quint32 number, quint32 slot, const char *data, int size);
    void flush();
    /// The next sound message. Empty when the time ran out or the transfer was aborted.
    std::optional<ParceloMessage> wait(std::chrono::milliseconds limit);
    /// By our port, or by the peer's cancel sequence.
    bool isAborted() const;
    ParceloByteCounts byteCounts() const { return m_counts; }

private:
    /// After a frame has been added to the output, which began this long.
    void gathered(int before);

    SerialPort &m_port;
    Parcelo::FrameCollector m_collector;
    ParceloByteCounts m_counts;
    bool m_cancelled = false;
    QByteArray m_output;
    /// Room for frames that the port may still hold, and gives back once it has sent them.
    std::array<QByteArray, 2> m_spares;
    /// The frames in it.
    int m_gathered = 0;
    /// What has been read and not yet collected.
    QByteArray m_input;
    int m_inputStart = 0;
    int m_inputEnd = 0;
};
