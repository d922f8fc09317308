#pragma once

#include "parcelomessage.h"

namespace Parcelo {

inline constexpr char cancelByte = 0x03;
/// So many cancel bytes in a row end a transfer. Stuffing keeps such a run out of every frame.
inline constexpr int cancelRunLength = 8;
inline const QByteArray cancelSequence(cancelRunLength + 1, cancelByte);

/// An encoded message as it travels: a start byte, then the message's bytes, stuffed. There is no end marker.
QByteArray frame(const QByteArray &message);

/// Gathers the bytes of a link into encoded messages, which are still to be checked.
class FrameCollector
{
public:
    /// True when the byte completes a message, which must be taken before the next byte.
    bool collect(char byte);
    QByteArray takeMessage();

private:
    std::array<char, maxMessageLength> m_bytes = {};
    int m_size = 0;
    quint32 m_announcedLength = 0;
    bool m_escaped = false;
};

} // namespace Parcelo
