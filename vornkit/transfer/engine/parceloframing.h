#pragma once

#include "parcelomessage.h"

#include <span>

namespace Parcelo {

inline constexpr char cancelByte = 0x03;
/// So many cancel bytes in a row end a transfer. Stuffing keeps such a run out of every frame.
inline constexpr int cancelRunLength = 8;
inline const QByteArray cancelSequence(cancelRunLength + 1, cancelByte);

/// An encoded message as it travels: a start byte, then the message's bytes, stuffed. There is no end marker.
QByteArray frame(const QByteArray &message);
/// The same, added to the bytes.
void appendFrame(QByteArray &bytes, const QByteArray &message);
/// The frame of the message whose bytes are the head followed by the tail, added to the bytes: a block's data is
/// framed where it lies, behind its head, and never copied into a message first.
void appendFrame(QByteArray &bytes, const char *head, int headSize, const char *tail, int tailSize);

/// Gathers the bytes of a link into encoded messages, which are still to be checked.
class FrameCollector
{
public:
    enum class Collected {
        Nothing,
        /// To be taken before the next byte.
        Message,
        /// So many cancel bytes in a row since restartCancelRun(); the collection starts again.
        CancelRun,
    };

    /// True when the byte completes a message, which must be taken before the next byte.
    bool collect(char byte);
    /// Takes bytes until a message is complete, a run of cancel bytes is, or the bytes run out, and tells how many it
    /// took. Plain bytes are taken in bulk.
    Collected collect(const char *bytes, int size, int *taken);
    void restartCancelRun() { m_cancelRun = 0; }
    QByteArray takeMessage();
    /// The same where it lies, until the next byte is collected.
    std::span<const char> takeMessageInPlace();

private:
    /// After a byte has been stored.
    bool settle();
    /// Up to this size no stored byte can complete a message or overflow the collection.
    int nextCheckpoint() const;

    std::array<char, maxMessageLength> m_bytes = {};
    int m_size = 0;
    quint32 m_announcedLength = 0;
    bool m_escaped = false;
    int m_cancelRun = 0;
};

} // namespace Parcelo
