#include "interfaces/idevicesdatabase.h"
#include "ledgerline/ledgerline.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"

#include <QSqlDatabase>

#include <cstdio>

namespace {

constexpr int rounds = 40;
constexpr int lookupsPerRound = 200;

QString deviceId(int number)
{
    return QString("VORN%1").arg(number, 8, 10, QChar('0'));
}

/// The time in nanoseconds for a round of lookups spread over a database of that many records. The fastest round is
/// the one that other programs disturbed least.
qint64 lookupTime(int records)
{
    TestWorkbench workbench;
    workbench.start<Ledgerline>();
    auto *database = PX::getObject<IDevicesDatabase>();

    // Without a transaction each record would wait for the disk.
    QSqlDatabase::database("local_devices").transaction();
    for (int number = 0; number < records; ++number) {
        DeviceRecord record;
        record.id = deviceId(number);
        record.name = "Radar";
        database->addDevice(record);
    }
    QSqlDatabase::database("local_devices").commit();

    QRandomGenerator random;
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int lookup = 0; lookup < lookupsPerRound; ++lookup) {
            if (!database->device(deviceId(random.bounded(records))).valid)
                qFatal("A record is missing: %s", qPrintable(database->lastError()));
        }
        fastest = std::min(fastest, timer.nsecsElapsed());
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    const double few = lookupTime(100);
    const double many = lookupTime(100'000);
    std::printf("database_lookup_growth %.2f\n", many / few);
    std::printf("database_lookup_us %.1f\n", many / lookupsPerRound / 1000);
}
