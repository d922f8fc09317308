// Measures what a radar that floods the network link with bytes without a line end costs the workbench: the growth of
// its peak memory, and the longest wait of its GUI thread's event loop, against an honest live view's.

#include "atelion/remote/remotedevices.h"
#include "atelion/remote/tcpaccess.h"
#include "atelion/remote/tcpchannel.h"
#include "interfaces/commandclient.h"
#include "interfaces/iremotedevice.h"
#include "platform/plexium/applicationservices.h"
#include "tests/radar/benchliveview.h"
#include "tests/radar/benchproperties.h"
#include "tests/radar/benchradar.h"
#include "tests/radar/benchserver.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "vornkit/transfer/signalviewer/signalviewereditor.h"
#include "vornkit/vornkit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

/// HOSTILE_FLOOD_MIB makes a quicker run while the benchmark itself is worked on.
const qint64 floodBytes = qEnvironmentVariableIsSet("HOSTILE_FLOOD_MIB")
                              ? qEnvironmentVariableIntValue("HOSTILE_FLOOD_MIB") * qint64(1024 * 1024)
                              : qint64(1) << 30;
constexpr auto honestSpan = 3s;
constexpr int floodWatchMs = 10;
/// Less than a reply may hold, so that its end as failed is measured.
constexpr qint64 floodStart = 1024 * 1024;
constexpr double kibPerMib = 1024;

/// From /proc/self/status, in KiB.
qint64 statusField(const QByteArray &name)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        qFatal("No /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

/// Makes the peak the present.
void resetPeak()
{
    QFile refs("/proc/self/clear_refs");
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1)
        qFatal("The peak of memory cannot be reset here.");
}

/// The longest time between two turns of this thread's event loop while it lives.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
            m_last = m_clock.nsecsElapsed();
        });
        m_timer.start(0);
        m_last = m_clock.nsecsElapsed();
    }

    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

/// A bench radar behind a TCP port, on a thread of its own, so that its work is not the workbench's.
class RemoteBench
{
public:
    template <typename Function>
    auto onRadar(Function function)
    {
        decltype(function()) result{};
        QMetaObject::invokeMethod(
            &m_anchor, [&] { result = function(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    RemoteBench()
    {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_anchor,
            [this] {
                radar = new BenchRadar;
                radar->module<BenchProperties>();
                radar->module<BenchLiveView>();
                server = new BenchServer(*radar);
                server->listen(QHostAddress::LocalHost);
            },
            Qt::BlockingQueuedConnection);
        m_device = PX::getObject<IRemoteDeviceFactory>()->createDevice({}, {});
        TcpChannel *channel = PX::getObject<TcpAccess>()->channelOf(m_device);
        channel->setAddress({"127.0.0.1", onRadar([this] { return server->serverPort(); })});
        m_device->setCommsChannel(channel);
        PX::getObject<RemoteDevices>()->add(std::unique_ptr<QObject>(m_device->object()));
    }

    ~RemoteBench()
    {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { delete server, delete radar; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    IDevice *device() const { return m_device; }

    /// Runs the event loop until the radar has sent that much of the flood, and, at its end, the link has taken it.
    /// The radar's thread looks, so that this thread neither sleeps nor waits for it meanwhile.
    void waitForFlood(qint64 bytes = floodBytes)
    {
        QEventLoop loop;
        QMetaObject::invokeMethod(&m_anchor, [this, bytes, &loop] {
            auto *watch = new QTimer(&m_anchor);
            QObject::connect(watch, &QTimer::timeout, [this, bytes, watch, &loop] {
                if (radar->floodSent < bytes || (bytes == floodBytes && radar->backlog() > 0))
                    return;
                delete watch;
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
            watch->start(floodWatchMs);
        });
        loop.exec();
    }

    BenchRadar *radar = nullptr;
    BenchServer *server = nullptr;

private:
    QThread m_thread;
    /// Lives on the radar's thread, which runs what is given to it.
    QObject m_anchor;
    IRemoteDevice *m_device = nullptr;
};

ICommsChannel *openChannel(IDevice *device)
{
    ICommsChannel *channel = device->commsChannel();
    QSignalSpy opened(channel->object(), SIGNAL(opened()));
    channel->open();
    if (opened.isEmpty() && !opened.wait(20000))
        qFatal("The remote radar's channel did not open.");
    return channel;
}

struct Result {
    double growthMib = 0;
    double longestMs = 0;
};

/// What a flood with no line end costs in one of three places.
Result flood(const QString &place)
{
    RemoteBench bench;
    IDevice *device = bench.device();
    ICommsChannel *channel = openChannel(device);
    bench.onRadar([&] {
        bench.radar->faults.floodBytes = floodBytes;
        if (place == "reply")
            bench.radar->faults.unended = {"SETTINGS"};
        else if (place == "unsolicited")
            bench.radar->faults.floodedAfter = {"INFO"};
        else
            bench.radar->faults.floodedAfter = {"LIVEVIEW"};
        return true;
    });

    QObject holder;
    CommandClient client(&holder, {.reader = CommandClient::Reader::WholeDraining});
    client.setChannel(channel);
    std::unique_ptr<SignalViewerEditor> viewer;

    resetPeak();
    const qint64 before = statusField("VmRSS");
    if (place == "live view") {
        viewer = std::make_unique<SignalViewerEditor>(device);
        viewer->widget()->show();
        viewer->openDevice();
        viewer->activated();
    } else {
        // The holder reads as the settings editor does; after its reply, or its failure, nobody reads.
        const auto read = [&client] { (void)client.takeReply(); };
        QObject::connect(qobject_cast<TcpChannel *>(channel->object()), &TcpChannel::onDataAvailable, &holder, read);
        client.send("Asking", place == "reply" ? "SETTINGS en" : "INFO");
    }
    // As for the honest live view, what it takes to open the tool does not count.
    bench.waitForFlood(floodStart);
    const LoopWatch watch;
    bench.waitForFlood();
    QCoreApplication::processEvents();
    const Result result{double(statusField("VmHWM") - before) / kibPerMib, watch.longestMs()};
    if (viewer)
        viewer->deactivated();
    client.release();
    return result;
}

/// The longest wait of the event loop while an honest live view streams.
double honestLongestMs()
{
    RemoteBench bench;
    IDevice *device = bench.device();
    openChannel(device);
    SignalViewerEditor viewer(device);
    viewer.widget()->show();
    viewer.openDevice();
    viewer.activated();
    if (!QTest::qWaitFor(
            [&] { return bench.onRadar([&] { return bench.radar->module<BenchLiveView>().isStreaming(); }); }))
        qFatal("The viewer did not ask for the stream.");
    const LoopWatch watch;
    QEventLoop loop;
    QTimer::singleShot(honestSpan, &loop, &QEventLoop::quit);
    loop.exec();
    viewer.deactivated();
    return watch.longestMs();
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    TestWorkbench workbench;
    workbench.start<Vornkit>();

    const double honest = honestLongestMs();
    Result worst;
    for (const char *place : {"reply", "unsolicited", "live view"}) {
        const Result result = flood(place);
        std::fprintf(stderr, "%s: +%.1f MiB, longest turn %.1f ms\n", place, result.growthMib, result.longestMs);
        worst.growthMib = std::max(worst.growthMib, result.growthMib);
        worst.longestMs = std::max(worst.longestMs, result.longestMs);
    }
    std::fprintf(stderr, "honest live view: longest turn %.1f ms\n", honest);
    std::printf("hostile_memory_mib %.1f\n", worst.growthMib);
    std::printf("hostile_stall %.2f\n", worst.longestMs / std::max(honest, 1.0));
}
