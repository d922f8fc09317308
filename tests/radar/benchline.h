#pragma once

#include <QElapsedTimer>
#include <QQueue>
#include <QRandomGenerator>
#include <QTimer>

/// One direction of a link that can be slow, late, noisy or cut. Lives on the radar's thread.
class BenchLine : public QObject
{
    Q_OBJECT

public:
    struct Quality {
        /// 0 leaves the line unpaced.
        int bytesPerMillisecond = 0;
        std::chrono::milliseconds delay{0};
        /// The chances that a piece loses some of its bytes, that some of them come twice, and that a bit is flipped.
        double dropChance = 0;
        double repeatChance = 0;
        double damageChance = 0;
        /// The line breaks, once, when this many more bytes have passed. -1 for never.
        int cutAfter = -1;
    };

    BenchLine();

    void carry(QByteArray piece);
    /// Unpaced and without faults: pieces carried one after another arrive as they would joined.
    bool isFaultless() const;
    /// Empties the line, and gives what was still under way.
    QByteArray takePending();

    Quality quality;
    /// Seed it to repeat a run's faults.
    QRandomGenerator random;

signals:
    void arrived(const QByteArray &bytes);
    void cut();

private:
    void spoil(QByteArray &piece);
    void deliverDue();

    struct Piece {
        QByteArray bytes;
        std::chrono::nanoseconds arrival;
    };

    QQueue<Piece> m_underWay;
    QElapsedTimer m_clock;
    std::chrono::nanoseconds m_busyUntil{0};
    QTimer m_timer;
};
