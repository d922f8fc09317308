/*
 * Turns the link into a stream of samples for as long as a live view lasts. start() answers, takes
 * over the input and starts the timers. From then on each dot that comes in renews the patience
 * timer, whose running state also tells whether a stream is on. Another byte, 15 seconds without a
 * dot or a link reset leads to stop(), which hands the input back to the command reader.
 */
#include "benchliveview.h"

#include <QDateTime>

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {

constexpr auto keepAlivePatience = 15s;
constexpr auto sampleInterval = 50ms;
constexpr double noise = 0.04;

} // namespace

BenchLiveView::BenchLiveView(BenchRadar &radar)
    : m_radar(radar)
{
    radar.on("LIVEVIEW", [this](const BenchRadar::Command &) { start(); });
    // It has ended the stream by the time it is read as a command, and is not answered.
    radar.on("X", [](const BenchRadar::Command &) {});

    connect(&radar, &BenchRadar::linkReset, this, &BenchLiveView::stop);
    connect(&m_patience, &QTimer::timeout, this, &BenchLiveView::stop);
    connect(&m_sampler, &QTimer::timeout, this, &BenchLiveView::sendSample);
}

void BenchLiveView::start()
{
    m_radar.reply(status);
    m_radar.takeOver([this](QByteArray &input) { readKeepAlives(input); });
    m_patience.start(keepAlivePatience);
    if (traffic)
        m_sampler.start(sampleInterval);
}

void BenchLiveView::stop()
{
    // A link reset also comes when no live view runs, and then there is nothing to hand back.
    if (!isStreaming())
        return;
    m_patience.stop();
    m_sampler.stop();
    m_radar.handBack();
}

void BenchLiveView::readKeepAlives(QByteArray &input)
{
    for (; input.startsWith('.'); input.remove(0, 1)) {
        ++keepAlives;
        m_patience.start();
    }
    // The byte that ends the stream stays in the input, because it is the first of the next
    // command line.
    if (!input.isEmpty())
        stop();
}

void BenchLiveView::sendSample()
{
    // A new passage has 0 of 0 steps, so the first sample already draws a real one, and the
    // division below never meets zero steps.
    if (++m_passage.step > m_passage.steps)
        m_passage = nextPassage();
    const auto &[step, steps, entrySpeed, exitSpeed, strength] = m_passage;
    // The gap counts as progress 0, which leaves only noise. Of 30 steps, step 15 gives progress
    // 0.5 and so the full strength.
    const double progress = std::max(step, 0) / double(steps);
    const double level = strength * std::sin(progress * std::numbers::pi);

    QString lines = QString::asprintf("#S %.3f 0\r\n", level + random(0, noise));
    lines += QString::asprintf("#M %.3f %.3f\r\n", level * random(0.7, 0.9) + random(0, noise),
                               level * random(0.4, 0.6) + random(0, noise));
    if (step >= 0)
        lines += QString::asprintf("#D %.1f 0\r\n", std::lerp(entrySpeed, exitSpeed, progress));
    // The summary goes out once, with the last step, and gives speeds without their direction.
    if (step == steps) {
        const double entry = std::abs(entrySpeed);
        const double exit = std::abs(exitSpeed);
        lines += QString::asprintf("#T %lld %.1f %.1f %.1f %.1f 0\r\n", QDateTime::currentSecsSinceEpoch(), entry,
                                   std::midpoint(entry, exit), exit, std::max(entry, exit));
    }
    m_radar.send(lines.toLatin1());
}

BenchLiveView::Passage BenchLiveView::nextPassage()
{
    // About six in ten vehicles approach. At 50 ms a step, the gap lasts from 0.25 to about 2
    // seconds.
    const double speed = random(22, 44) * (random(0, 1) < 0.6 ? 1 : -1);
    return {.step = -int(random(5, 40)),
            .steps = int(random(25, 45)),
            .entrySpeed = speed,
            .exitSpeed = speed * random(0.8, 1.05),
            .strength = random(0.45, 0.95)};
}

// The generator keeps its default seed, so every new instance draws from the same sequence.
double BenchLiveView::random(double from, double to)
{
    return std::uniform_real_distribution(from, to)(m_generator);
}
