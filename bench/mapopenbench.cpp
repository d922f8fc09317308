// Measures how opening a map view grows with the devices in the database.

#include "geoshelf/geoshelf.h"
#include "interfaces/componentid.h"
#include "interfaces/imapfactory.h"
#include "interfaces/imapview.h"
#include "ledgerline/ledgerline.h"
#include "tests/map/mapfiles.h"
#include "tests/support/testworkbench.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/resource.h>

#include <ctime>

namespace {

constexpr QSize viewSize(1024, 768);
constexpr int rounds = 5;
constexpr int fewDevices = 100;
constexpr int manyDevices = 1'000'000;
/// In degrees around the middle of the map: a region with the town in it.
constexpr QSizeF spread(3, 2);
// Followed by a folder, this makes the program open one view there, print the growth of its peak
// memory and exit. memoryGrowth starts it that way.
constexpr char openOnceArgument[] = "--open-once";

// The highest resident memory of the process so far, which never goes down; Linux reports it in
// KiB.
double peakMebibytes()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

/// A workbench on the folder whose devices database holds that many devices, spread over the region.
void fill(const QString &folder, int count)
{
    TestWorkbench workbench(folder);
    const QString mapFile = installedMap(workbench.dataPath(), "town.ctm1");
    // The map has to be in place before Geoshelf starts. QFile::copy does not overwrite, so the
    // folder must not hold a map yet.
    if (!QDir().mkpath(QFileInfo(mapFile).path()) || !QFile::copy(sampleTown(), mapFile))
        qFatal("The map could not be installed.");
    workbench.start<Geoshelf, Ledgerline>();
    // Opened only to learn the middle of the map in degrees.
    const std::unique_ptr<QWidget> probe(PX::getObject<IMapFactory>()->createMapView());
    const QPointF middle = qobject_cast<IMapView *>(probe.get())->mapExtent(CartoType::TCoordType::Degrees).center();

    // The connection is not set up here, so it must already exist under this name once the
    // workbench has started.
    QSqlDatabase database = QSqlDatabase::database("local_devices");
    // Without a transaction around them all, SQLite would commit each row by itself, which takes
    // far too long for a million.
    database.transaction();
    QSqlQuery insert(database);
    insert.prepare("INSERT INTO devices VALUES(?, ?, '', ?, ?, '', '');");
    QRandomGenerator random(count);
    for (int number = 0; number < count; ++number) {
        // Padded to eight digits, so number 42 becomes VORN00000042 and each device has its own.
        insert.bindValue(0, QString("VORN%1").arg(number, 8, 10, QChar('0')));
        insert.bindValue(1, QString("Radar %1").arg(number));
        // Latitude comes before longitude. With a spread of 2 degrees the offset runs from -1 up
        // to 1, and for the longitude from -1.5 up to 1.5.
        insert.bindValue(2, middle.y() + (random.generateDouble() - 0.5) * spread.height());
        insert.bindValue(3, middle.x() + (random.generateDouble() - 0.5) * spread.width());
        if (!insert.exec())
            qFatal("%s", qPrintable(insert.lastError().text()));
    }
    database.commit();
}

/// Processor milliseconds from asking for a view to its first picture.
double openView()
{
    const std::clock_t start = std::clock();
    const std::unique_ptr<QWidget> widget(PX::getObject<IMapFactory>()->createMapView());
    widget->resize(viewSize);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget.get()))
        qFatal("The view was not shown.");
    // Makes sure that a picture is finished before the clock is read.
    widget->repaint();
    return 1000.0 * (std::clock() - start) / CLOCKS_PER_SEC;
}

// Starts a new workbench for each measurement, so no view profits from an earlier one's workbench.
// Starting it is not part of the time.
double openOn(const QString &folder)
{
    TestWorkbench workbench(folder);
    workbench.start<Geoshelf, Ledgerline>();
    return openView();
}

/// In a process of its own, so that filling the database leaves no peak behind.
double memoryGrowth(const QString &folder)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {openOnceArgument, folder});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("Opening a view alone failed: %s", process.readAllStandardError().constData());
    return process.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    if (application.arguments().value(1) == openOnceArgument) {
        TestWorkbench workbench(application.arguments().value(2));
        workbench.start<Geoshelf, Ledgerline>();
        // Taken after the start, so that the difference holds only what opening the view adds to
        // the peak.
        const double before = peakMebibytes();
        openView();
        std::printf("%.1f\n", peakMebibytes() - before);
        return 0;
    }

    const QTemporaryDir few;
    const QTemporaryDir many;
    // Each database is filled once and reused in every round; the temporary folders last until
    // main ends.
    fill(few.path(), fewDevices);
    fill(many.path(), manyDevices);

    std::vector<double> growths;
    for (int round = 0; round < rounds; ++round) {
        const double withFew = openOn(few.path());
        const double withMany = openOn(many.path());
        growths.push_back(withMany / withFew);
        qInfo("Opening a view takes %.1f ms with %d devices and %.1f ms with %d.", withFew, fewDevices, withMany,
              manyDevices);
    }
    std::ranges::sort(growths);
    std::printf("map_open_growth %.2f\n", growths[growths.size() / 2]);
    // Uses the large database only, in a second process that opens the folder filled above.
    std::printf("map_open_memory_mib %.1f\n", memoryGrowth(many.path()));
}
