#pragma once

#include "benchradar.h"

#include <QTimer>

#include <random>

/// The bench radar's LIVEVIEW: streams lines until "X" comes, or until the keep-alive bytes stay away.
class BenchLiveView : public QObject
{
    Q_OBJECT

public:
    explicit BenchLiveView(BenchRadar &radar);

    bool isStreaming() const { return m_patience.isActive(); }

    /// Makes up passing vehicles. Without it the stream holds only what the radar is given to send.
    bool traffic = false;
    QString status = "200 LIVEVIEW OK";
    int keepAlives = 0;

private:
    /// A vehicle's way through the beam, or the gap before it while the step is negative.
    struct Passage {
        int step = 0;
        int steps = 0;
        /// In mph, positive towards the radar.
        double entrySpeed = 0;
        double exitSpeed = 0;
        double strength = 0;
    };

    void start();
    void stop();
    void readKeepAlives(QByteArray &input);
    void sendSample();
    Passage nextPassage();
    double random(double from, double to);

    BenchRadar &m_radar;
    QTimer m_patience;
    QTimer m_sampler;
    Passage m_passage;
    std::minstd_rand m_generator;
};
