// How quickly the whole workbench starts, and how quiet it is afterwards.

#include "fleetdesk/fleetdesk.h"
#include "geoshelf/geoshelf.h"
#include "ledgerline/ledgerline.h"
#include "tests/rig/fakehidport.h"
#include "tests/rig/radarrig.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "vornkit/vornkit.h"

#include <ctime>

using namespace std::chrono_literals;

namespace {

// The time covers the whole life of the process, from just before start() to its exit, so it gives
// a figure only for a program that ends by itself.
qint64 timeToFirstPaint(const QString &program, const QStringList &arguments, const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // By way of the search path, since LD_PRELOAD cannot hold a path with a blank.
    environment.insert("LD_LIBRARY_PATH", buildPath("lib"));
    environment.insert("LD_PRELOAD", "libfirstpaint.so");
    QProcess process;
    process.setProcessEnvironment(environment);

    QElapsedTimer timer;
    timer.start();
    process.start(buildPath(program), arguments);
    // A crash, an exit code other than 0, or a run longer than the 30 seconds waitForFinished()
    // allows by default ends the whole bench.
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s showed no window: %s", qPrintable(program), process.readAllStandardError().constData());
    return timer.nsecsElapsed();
}

// Each ratio comes from two runs made back to back, so a machine that slows down for a while
// weighs on both sides: 900 ms over 300 ms gives 3.0.
double startupOverEmptyWindow()
{
    QProcess server;
    // With -displayfd 1 the server picks a free display and writes its number to standard output;
    // -noreset keeps it from resetting when the last client of a round leaves.
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1920x1080x24"});
    const QTemporaryDir data;
    if (!server.waitForReadyRead()
        || QProcess::execute(sourcePath("scripts/demo-data.sh"), {buildPath("share/atelion"), data.path(), "1"}) != 0)
        qFatal("The display or the data folder could not be prepared");
    const QString display = ':' + server.readLine().trimmed();

    // Odd, so that after sorting ratios[10] is the true median, with ten values on either side.
    constexpr int rounds = 21;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const double workbench = timeToFirstPaint("bin/atelion", {"--data", data.path()}, display);
        ratios.push_back(workbench / timeToFirstPaint("bin/emptywindow", {}, display));
    }
    server.terminate();
    server.waitForFinished();
    std::ranges::sort(ratios);
    return ratios[rounds / 2];
}

// Events are served while waiting; a plain sleep would hold up the timers and queued signals of
// this thread.
void runEventLoop(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

double idleShareOfOneCore()
{
    // Reads wait as long as they are asked to, as they do on a real radar.
    FakeHidPort::longestReadMs = std::numeric_limits<int>::max();
    TestWorkbench workbench;
    workbench.start<Fleetdesk, Geoshelf, Ledgerline, Vornkit>();
    RadarRig rig;
    ICommsChannel *channel = rig.openChannel();
    if (!channel)
        qFatal("The bench radar's channel did not open");
    // As a tool that asks the radar once: the connection list shows it busy, then idle.
    const QObject tool;
    channel->claim("Reading...", const_cast<QObject *>(&tool));
    runEventLoop(200ms);
    channel->release();
    // Gives the work set off by release() time to die down before the CPU clock is first read.
    runEventLoop(1s);

    constexpr auto watched = 5s;
    const std::clock_t before = std::clock();
    runEventLoop(watched);
    // clock() counts the CPU time of all threads, so 0.05 s used in 5 s gives 0.01. The cast comes
    // first because an integer division would cut that to 0.
    return double(std::clock() - before) / CLOCKS_PER_SEC / watched.count();
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    std::printf("startup_vs_empty_window %.2f\n", startupOverEmptyWindow());
    std::printf("idle_cpu_share %.5f\n", idleShareOfOneCore());
}
