// The time to import a year of minute lines, over the time merely to build and deliver as many records.

#include "tests/support/testmain.h"
#include "vornkit/transfer/logs/dravotrafficcountadaptor.h"
#include "vornkit/transfer/logs/vornatrafficcountadaptor.h"
#include "vornkit/transfer/logs/vornxtrafficcountadaptor.h"

// Records arrive through the slot's name, which needs the meta-object that the moc file included
// at the end supplies.
class Consumer : public QObject
{
    Q_OBJECT

public:
    int records = 0;

public slots:
    void onRecord(const QVariantMap &) { ++records; }
};

namespace {

constexpr int days = 365;
constexpr int minutesPerDay = 1440;
constexpr int rounds = 3;
// 2019 has no leap day, so 365 days cover it exactly, with 525600 minutes.
const QDate firstDay(2019, 1, 1);

using LineMaker = QString (*)(QDate day, int minute);

QString vornXLine(QDate, int minute)
{
    // Minute 61 gives "61 10 28.5 41 33.25"; the line carries no date, which is only in the file's
    // name.
    return QString::asprintf("%d %d 28.5 41 33.25\r\n", minute, minute % 17);
}

QString dravoLine(QDate, int minute)
{
    // The minute is in hexadecimal: 61 gives "T3DW30X32ZY30W41X".
    return QString::asprintf("T%XW30X32ZY%dW41X\r\n", minute, 20 + minute % 17);
}

QString vornALine(QDate day, int minute)
{
    // Counted in UTC, where each day has all its 1440 minutes whatever the local clock does.
    // Minute 1 of the first day is written as 5C2AADBC.
    const auto time = uint(day.startOfDay(Qt::UTC).toSecsSinceEpoch() + minute * 60);
    return QString::asprintf("#CNT %X %d 28 35 31.5 41\r\n", time, minute % 17);
}

/// The fastest of a few runs, each of which must deliver a record for every minute of the year.
double timeYear(const std::function<void(QDate, Consumer &)> &deliverDay)
{
    double fastest = qInf();
    for (int round = 0; round < rounds; ++round) {
        Consumer consumer;
        QElapsedTimer clock;
        clock.start();
        for (int day = 0; day < days; ++day)
            deliverDay(firstDay.addDays(day), consumer);
        fastest = qMin(fastest, double(clock.nsecsElapsed()));
        // No event loop runs in between, so records must have been delivered directly, within the
        // call, to be counted here.
        if (consumer.records != days * minutesPerDay)
            qFatal("%d records were delivered", consumer.records);
    }
    return fastest;
}

double timeImport(TrafficCountAdaptor &&reader, const QString &prefix, LineMaker line)
{
    // The folder must outlive the timed runs below, since it is removed with its files when this
    // function returns.
    const QTemporaryDir folder;
    const auto path = [&](QDate day) { return folder.filePath(prefix + day.toString("-yyyy-MM-dd") + ".txt"); };
    // All files are written before the clock starts, so only the import is measured. The first is
    // named like "Log-2019-01-01.txt".
    for (QDate day = firstDay; day < firstDay.addDays(days); day = day.addDays(1)) {
        QString text;
        for (int minute = 0; minute < minutesPerDay; ++minute)
            text += line(day, minute);
        writeFile(path(day), text.toLatin1());
    }
    return timeYear([&](QDate day, Consumer &consumer) {
        // The same reader serves every day and every round.
        reader.import(path(day), ITrafficCountAdaptor::KilometresPerHour, &consumer, SLOT(onRecord(QVariantMap)));
    });
}

double timeFloor()
{
    // The same loop and the same check as for an import, but with no file to read and no text to
    // parse.
    return timeYear([](QDate day, Consumer &consumer) {
        for (int minute = 0; minute < minutesPerDay; ++minute) {
            const QVariantMap record = {{QStringLiteral("type"), QStringLiteral("countMinMaxAverage")},
                                        {QStringLiteral("datetime"), QDateTime(day, QTime(minute / 60, minute % 60))},
                                        {QStringLiteral("units"), QStringLiteral("KPH")},
                                        {QStringLiteral("count"), minute},
                                        {QStringLiteral("min"), 28.5},
                                        {QStringLiteral("max"), 41.0},
                                        {QStringLiteral("average"), 33.25}};
            // The consumer lives on this thread, so the call is direct and the record is counted
            // before it returns.
            QMetaObject::invokeMethod(&consumer, "onRecord", Q_ARG(QVariantMap, record));
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    // The slowest format alone decides the figure: 6 seconds against a floor of 2 would print
    // 3.00.
    const double slowest = std::max({timeImport(VornXTrafficCountAdaptor(), "Log", vornXLine),
                                     timeImport(DravoTrafficCountAdaptor(), "TrafficLog", dravoLine),
                                     timeImport(VornATrafficCountAdaptor(), "Log", vornALine)});
    printf("import_vs_floor %.2f\n", slowest / timeFloor());
}

#include "importbench.moc"
