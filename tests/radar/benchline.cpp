/*
 * Passes pieces of bytes through a queue that can pace, delay and spoil them. carry() applies the
 * random faults, works out the arrival time and queues the piece. deliverDue() then hands over, in
 * order, what is due, and sets the timer for the first piece that is not.
 */
#include "benchline.h"

using namespace std::chrono;

BenchLine::BenchLine()
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &BenchLine::deliverDue);
}

void BenchLine::carry(QByteArray piece)
{
    spoil(piece);
    // A piece starts once the one before it has passed, and idle time is not saved up. At 10 bytes
    // per millisecond, two pieces of 50 bytes carried at 0 ms have passed at 5 and 10 ms; the
    // delay is added to each without holding up the next.
    m_busyUntil = std::max(m_busyUntil, nanoseconds(m_clock.nsecsElapsed()));
    if (quality.bytesPerMillisecond > 0)
        m_busyUntil += nanoseconds(1ms) * piece.size() / quality.bytesPerMillisecond;
    m_underWay.enqueue({piece, m_busyUntil + quality.delay});
    deliverDue();
}

bool BenchLine::isFaultless() const
{
    return quality.bytesPerMillisecond == 0 && quality.delay == 0ms && quality.dropChance == 0
           && quality.repeatChance == 0 && quality.damageChance == 0 && quality.cutAfter < 0;
}

QByteArray BenchLine::takePending()
{
    QByteArray bytes;
    while (!m_underWay.isEmpty())
        bytes += m_underWay.dequeue().bytes;
    return bytes;
}

void BenchLine::spoil(QByteArray &piece)
{
    // A piece that a drop has emptied is spared the later faults, since they need a position
    // within it.
    const auto happens = [&](double chance) { return !piece.isEmpty() && random.generateDouble() < chance; };
    // Half of the faults take the whole piece: a frame that comes twice, unlike a torn one, passes the peer's checks.
    const auto stretch = [&] {
        const int start = random.bounded(piece.size());
        return random.bounded(2) ? std::pair(0, piece.size())
                                 : std::pair(start, 1 + random.bounded(piece.size() - start));
    };

    if (happens(quality.dropChance)) {
        const auto [start, length] = stretch();
        piece.remove(start, length);
    }
    if (happens(quality.repeatChance)) {
        const auto [start, length] = stretch();
        piece.insert(start, piece.mid(start, length));
    }
    if (happens(quality.damageChance))
        piece.data()[random.bounded(piece.size())] ^= char(1 << random.bounded(8));
}

void BenchLine::deliverDue()
{
    while (!m_underWay.isEmpty()) {
        const nanoseconds wait = m_underWay.head().arrival - nanoseconds(m_clock.nsecsElapsed());
        if (wait > 0ns) {
            // Rounded up, so that the timer does not fire before the piece is due.
            m_timer.start(ceil<milliseconds>(wait));
            return;
        }

        QByteArray bytes = m_underWay.dequeue().bytes;
        // With cutAfter at 5, pieces of 3 and 4 bytes arrive as 3 and 2, and then the line breaks.
        if (quality.cutAfter >= 0) {
            bytes.truncate(quality.cutAfter);
            quality.cutAfter -= bytes.size();
        }
        emit arrived(bytes);
        if (quality.cutAfter == 0) {
            quality.cutAfter = -1;
            m_underWay.clear();
            emit cut();
        }
    }
}
