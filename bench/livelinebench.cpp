// Measures whether a live line costs more once the signal viewer's table is long.

#include "tests/radar/benchliveview.h"
#include "tests/rig/radarrig.h"
#include "tests/support/testmain.h"
#include "vornkit/transfer/signalviewer/signalviewereditor.h"

#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

/// Enough to fill the page, so that both viewers have as many rows to paint.
constexpr int fewVehicles = 20;
constexpr int manyVehicles = 10'000;
constexpr int rounds = 15;
constexpr int vehiclesPerRound = 10;
constexpr int unsorted = -1;
constexpr int averageSpeedColumn = 2;

/// Unlike the clock on the wall, this does not count what other programs do meanwhile.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// A shown viewer on a bench radar.
class Viewer
{
public:
    Viewer(int vehicles, int sortedColumn)
    {
        m_rig.radar.module<BenchLiveView>();
        m_editor.widget()->show();
        m_editor.openDevice();

        // The graph, too, is full from the start.
        QByteArray lines = QByteArray(levelLines).repeated(200);
        while (m_vehicles < vehicles)
            lines += nextVehicleLine();
        if (!QTest::qWaitFor([this] { return m_rig.radar.module<BenchLiveView>().isStreaming(); }))
            qFatal("The viewer did not ask for the stream.");
        feed(lines);
        if (sortedColumn != unsorted)
            m_table->sortByColumn(sortedColumn, Qt::AscendingOrder);
    }

    /// Each vehicle comes with a line of the other three kinds, and is painted before the next.
    double secondsForRound()
    {
        const double start = threadSeconds();
        for (int n = 0; n < vehiclesPerRound; ++n)
            feed(levelLines + nextVehicleLine());
        return threadSeconds() - start;
    }

private:
    static constexpr char levelLines[] = "#S 0.6 0\r\n#M 0.5 0.3\r\n#D 31.5 0\r\n";

    QByteArray nextVehicleLine()
    {
        ++m_vehicles;
        const int speed = 20 + m_vehicles * 37 % 50;
        return QString("#T %1 %2 %2 %2 %2 0\r\n").arg(1'700'000'000 + m_vehicles).arg(speed).toLatin1();
    }

    void feed(const QByteArray &lines)
    {
        m_rig.radar.send(lines);
        while (m_table->rowCount() < m_vehicles)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }

    RadarRig m_rig;
    SignalViewerEditor m_editor{m_rig.device()};
    QTableWidget *m_table = m_editor.widget()->findChild<QTableWidget *>();
    int m_vehicles = 0;
};

/// The median over rounds in which the two viewers take turns.
double growth(int sortedColumn)
{
    Viewer young(fewVehicles, sortedColumn);
    Viewer old(manyVehicles, sortedColumn);
    QVector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const double atStart = young.secondsForRound();
        ratios.append(old.secondsForRound() / atStart);
    }
    std::ranges::sort(ratios);
    return ratios[rounds / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    std::printf("live_line_growth %.2f\n", std::max(growth(unsorted), growth(averageSpeedColumn)));
}
