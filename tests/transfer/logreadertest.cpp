/*
 * Writes small traffic logs to disk, has the readers for the models vornx, dravo and vorna import
 * them, and compares the records that reach a slot with hand-written ones. The _data functions
 * hold the tables, writeLog() turns a row into a file whose name carries the day, and import()
 * calls Consumer::onRecord() for each record. readerOf() looks the readers up among the running
 * application's objects, so initTestCase() has to start Vornkit before the other tests.
 */
#include "interfaces/itrafficcountadaptor.h"
#include "tests/support/randombytes.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "vornkit/vornkit.h"

namespace {

using Records = QVariantList;

// Turns expected miles into kilometres. All twelve digits matter, as described() prints twelve:
// 28.5 becomes 45.8663040174, where 1.609344 would give 45.866304.
constexpr double kph = 1.60934400061;
const QDate day(2020, 5, 13);
const QDateTime noonUtc(day, QTime(12, 0), Qt::UTC);
// The 1 is what Qt's SLOT() macro puts before a signature; a name without it, or without the
// argument list, is refused in saysWhetherAnImportWorked().
const char *const recordSlot = "1onRecord(QVariantMap)";

QDateTime at(int hour, int minute)
{
    return {day, QTime(hour, minute)};
}

// The count stays a QVariant because its type is part of the comparison: vornx rows expect an int,
// dravo rows a double and vorna rows an unsigned.
QVariantMap counted(const QDateTime &time, const QVariant &count, double min, double max, double average,
                    const QString &units = "MPH")
{
    return {{"type", "countMinMaxAverage"},
            {"datetime", time},
            {"units", units},
            {"count", count},
            {"min", min},
            {"max", max},
            {"average", average}};
}

QVariantMap passing(QVariantMap record, double entry, double exit)
{
    record.insert({{"entry", entry}, {"exit", exit}});
    return record;
}

QVariantMap voltage(const QDateTime &time, double volts)
{
    return {{"type", "voltage"}, {"datetime", time}, {"voltage", volts}};
}

QVariantMap position(double latitude, double longitude)
{
    return {{"type", "gps"}, {"latitude", latitude}, {"longitude", longitude}};
}

/// Shows the type of every value too, which QVariant's comparison would convert away.
QString described(const Records &records)
{
    QString text;
    QDebug(&text) << qSetRealNumberPrecision(12) << records;
    return text;
}

// Compares the whole list, so a reader that names further models is not found. qFatal() ends the
// run, which is why callers use the result without a check.
ITrafficCountAdaptor *readerOf(const QString &model)
{
    for (ITrafficCountAdaptor *reader : PX::getObjects<ITrafficCountAdaptor>()) {
        if (reader->deviceTypes() == QStringList{model})
            return reader;
    }
    qFatal("No reader for %s", qPrintable(model));
}

} // namespace

class Consumer : public QObject
{
    Q_OBJECT

public:
    Records records;
    std::function<void()> afterFirst;

public slots:
    void onRecord(const QVariantMap &record)
    {
        records.append(record);
        if (records.size() == 1 && afterFirst)
            afterFirst();
    }
};

class LogReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_workbench.start<Vornkit>(); }
    void readsTheDayFromTheName_data();
    void readsTheDayFromTheName();
    void readsRecords_data();
    void readsRecords();
    void saysWhetherAnImportWorked();
    void nestedImportsKeepApart();
    void outlivesItsReceiver();
    void survivesMutatedLogs();

private:
    QString writeLog(const QString &model, const QByteArray &text);

    TestWorkbench m_workbench;
    QTemporaryDir m_folder;
};

QString LogReaderTest::writeLog(const QString &model, const QByteArray &text)
{
    // The readers take the day from the file's name, and dravo refuses a plain Log- name.
    const QString path = m_folder.filePath(model == "dravo" ? "TrafficLog-2020-05-13.txt" : "Log-2020-05-13.txt");
    return writeFile(path, text) ? path : QString();
}

void LogReaderTest::readsTheDayFromTheName_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QDate>("expected");
    // A row's name is itself the path under test: readsTheDayFromTheName() passes currentDataTag()
    // to dateRange(), so rewording a row changes its input.
    const auto row = [](const char *name, const char *model, QDate date) { QTest::newRow(name) << model << date; };
    row("/a-b.c/Log-2020-05-13.txt", "vornx", day);
    row("log-2020-5-13.txt", "vorna", day);
    row("LOG-2020-05-13.tar.gz", "vornx", day);
    row("TrafficLog-2020-05-13.txt", "dravo", day);
    row("Log-2020-05-13.txt", "dravo", {});
    row("Log-2020-05-13", "vornx", {});
    row("Log-2020-May-13.txt", "vornx", {});
    row("Log-2020-13-45.txt", "vornx", {});
}

void LogReaderTest::readsTheDayFromTheName()
{
    QFETCH(QString, model);
    QFETCH(QDate, expected);
    QDate from, to;
    // Without a place for the end, dateRange() must fail and leave the start untouched too, even
    // for a good name.
    QVERIFY(!readerOf(model)->dateRange(QTest::currentDataTag(), &from, nullptr));
    QVERIFY(from.isNull());

    QCOMPARE(readerOf(model)->dateRange(QTest::currentDataTag(), &from, &to), expected.isValid());
    QCOMPARE(from, expected);
    QCOMPARE(to, expected);
}

void LogReaderTest::readsRecords_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("units");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Records>("expected");
    const auto row = [](const char *model, const char *name, int units, const QByteArray &text,
                        const Records &records) {
        QTest::addRow("%s: %s", model, name) << model << units << text << records;
    };
    const QDateTime noon = at(12, 0);

    row("vornx", "empty", 0, "", {});
    // The fields are minute of the day, count, lowest, highest and average speed: 845 is 14 * 60 +
    // 5, hence 14:05.
    row("vornx", "km/h", 1, "845 12 28.5 41 33.25\r\n",
        {counted(at(14, 5), 12, 28.5 * kph, 41 * kph, 33.25 * kph, "KPH")});
    row("vornx", "m/s", 2, "0 1 1 10 100", {counted(at(0, 0), 1, 0.44704, 4.4704, 44.704, "M/S")});
    row("vornx", "knots", 3, "0 1 1 10 100", {counted(at(0, 0), 1, 0.868976, 8.68976, 86.8976, "KNOTS")});
    // Only lines of exactly five fields count, and a doubled or trailing space makes a sixth.
    // Unreadable numbers become 0, so x y 3,5 4 5 is midnight with a count and minimum of 0.
    // Minutes 1440 and -1 lie outside the day: the record still comes, with an invalid time.
    row("vornx", "odd lines", 7, "1 2 3 4\n\n1  2 3 4 5\n1 2 3 4 5 \nx y 3,5 4 5\n1440 1 2 3 4\n-1 1 2 3 4",
        {counted(at(0, 0), 0, 0, 4, 5), counted({}, 1, 2, 3, 4), counted({}, 1, 2, 3, 4)});

    // Minutes are hexadecimal, 2D0 being 720 or noon. A letter without a number takes the speed
    // before it, as in W25XY, and 92 / 3.0 is (30 + 30 + 32) / 3. A line without speeds still
    // gives a record, with a count of 0.
    row("dravo", "estimates", 0, "T2D0W30X32\nT2D0W25Y25\nT2D0W25X25Z25\nT2D0W25XY\nT2D0Z60\nT2D0W0\nT2D0\nT2D0W300",
        {counted(noon, 4.0, 30, 32, 92 / 3.0), counted(noon, 2.0, 25, 25, 25), counted(noon, 3.0, 25, 25, 25),
         counted(noon, 4.0, 25, 25, 25), counted(noon, 1.0, 60, 60, 60), counted(noon, 1.0, 0, 0, 0),
         counted(noon, 0.0, 0, 0, 0), counted(noon, 1.0, 300, 300, 300)});
    // The count follows the interval: 1F4 is 500 and gives 2, 3E8 is 1000 and gives 4. HMI0 and
    // HMIxyz leave the 500 in force, and the closing HMI1 has no line after it to change.
    row("dravo", "sample interval", 0, "HMI1F4\nHMI0\nHMIxyz\nT2D0W30X32\nHMI3E8\nT2D0W30X32\nHMI1",
        {counted(noon, 2.0, 30, 32, 92 / 3.0), counted(noon, 4.0, 30, 32, 92 / 3.0)});
    row("dravo", "only speeds are converted", 1, "T2D0W30AZ\nD4B0V12.6",
        {counted(noon, 3.0, 30 * kph, 30 * kph, 30 * kph, "KPH"), voltage(at(20, 0), 12.6)});
    row("dravo", "bad groups", 0, "T2D0Z\nT2D0W30Q5\nT2D0W30A5\nTW30\nTGW30\nt2D0W30", {});
    // 59F is 1439, the day's last minute, while 5a0 is 1440 and gives nothing. Volts that cannot
    // be read become 0.
    row("dravo", "voltages", 0, "D59FV11\nD5a0V12.1\nDV1\nD0R\nD0V12.1\nD59FV12.2\nD1Vx",
        {voltage(at(0, 0), 12.1), voltage(at(23, 59), 12.2), voltage(at(0, 1), 0)});

    // The time is in hexadecimal seconds since 1970. The minimum is the lower of entry and exit,
    // which stay unconverted themselves. A carriage return inside a number vanishes, so the second
    // record's entry reads as 35, and words after the sixth field are ignored.
    row("vorna", "counts", 1, "#CNT 5EBBE140 14 28 35 31.5 41\r\n\r\n#CNT 0 1 3\r5 28 31.5 41 more",
        {passing(counted(noonUtc, 14u, 28 * kph, 41 * kph, 31.5 * kph, "KPH"), 28, 35),
         passing(counted(QDateTime::fromSecsSinceEpoch(0, Qt::UTC), 1u, 28 * kph, 41 * kph, 31.5 * kph, "KPH"), 35,
                 28)});
    row("vorna", "voltages and positions", 1,
        "#BAT 5EBBE140 12.6\n#GPS 48.5 -2.25\n#GPS 2E40D20 FFDDAAF0\n#GPS 48 -2.25",
        {voltage(noonUtc, 12.6), position(48.5, -2.25), position(48.5, -2.25), position(0.000072, 0)});
    row("vorna", "ignored lines", 0,
        "#CNT 5EBBE140 14 28 35 31.5\n#CNT 5EBBE140 1x 28 35 31.5 41\n#CNT G 1 2 3 4 5\n#CNT 0 1 2 3 4 x\n"
        "#bat 5EBBE140 12.6\n#BAT 0\n#GPS 1.0",
        {});
}

void LogReaderTest::readsRecords()
{
    QFETCH(QString, model);
    QFETCH(int, units);
    QFETCH(QByteArray, text);
    QFETCH(Records, expected);
    // Twice, because nothing may carry over from one file to the next.
    for (int pass = 0; pass < 2; ++pass) {
        Consumer consumer;
        QVERIFY(readerOf(model)->import(writeLog(model, text), units, &consumer, recordSlot));
        QCOMPARE(consumer.records.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(described({consumer.records[i]}), described({expected[i]}));
    }
}

void LogReaderTest::saysWhetherAnImportWorked()
{
    ITrafficCountAdaptor *reader = readerOf("vornx");
    const QString log = writeLog("vornx", "1 2 3 4 5\n");
    Consumer consumer;

    QVERIFY(!readerOf("dravo")->import(log, 0, &consumer, recordSlot));
    QVERIFY(!reader->import(m_folder.filePath("Log-1999-01-01.txt"), 0, &consumer, recordSlot));
    QVERIFY(!reader->import(log, 0, &consumer, "onRecord(QVariantMap)"));
    QVERIFY(!reader->import(log, 0, &consumer, "1onRecord"));
    // Having no slot or no receiver to tell is not a failure, unlike a slot name that cannot be
    // used.
    QVERIFY(reader->import(log, 0, &consumer, nullptr));
    QVERIFY(reader->import(log, 0, nullptr, recordSlot));
    QVERIFY(consumer.records.isEmpty());
}

void LogReaderTest::nestedImportsKeepApart()
{
    ITrafficCountAdaptor *reader = readerOf("vornx");
    const QString log = writeLog("vornx", "0 1 1 1 1\n1 1 1 1 1\n");
    Consumer outer, inner;
    // Starts a second import, in other units, between the outer import's two records. A reader
    // that kept its receiver or units in shared members would send or convert the second outer
    // record wrongly.
    outer.afterFirst = [&] { reader->import(log, 1, &inner, recordSlot); };

    QVERIFY(reader->import(log, 0, &outer, recordSlot));

    QCOMPARE(outer.records, Records({counted(at(0, 0), 1, 1, 1, 1), counted(at(0, 1), 1, 1, 1, 1)}));
    QCOMPARE(inner.records.size(), 2);
}

void LogReaderTest::outlivesItsReceiver()
{
    auto consumer = std::make_unique<Consumer>();
    int delivered = 0;
    const auto destroy = [&] { delivered = std::exchange(consumer, nullptr)->records.size(); };
    // Queued, because destroying the consumer here would delete it while its own slot runs. The
    // import has to process events between records for the deletion to happen in time, which the
    // count of 1 proves.
    consumer->afterFirst = [&] { QMetaObject::invokeMethod(this, destroy, Qt::QueuedConnection); };

    QVERIFY(readerOf("vorna")->import(writeLog("vorna", "#BAT 0 1\n#BAT 0 2\n"), 0, consumer.get(), recordSlot));

    QCOMPARE(delivered, 1);
}

void LogReaderTest::survivesMutatedLogs()
{
    const QList<QByteArray> lines = {"845 12 28.5 41 33.25",
                                     "-2147483648 2147483647 1e308 nan inf",
                                     "HMI7FFFFFFF",
                                     "HMI-1",
                                     "D4B0V12.6",
                                     "D7FFFFFFFV1",
                                     "T2D0W30X32ZY7",
                                     "T0W2147483647X-2147483648",
                                     "#BAT FFFFFFFF 12.6",
                                     "#GPS 2E40D20 FFDDAAF0",
                                     "#CNT 5EBBE140 14 28 35 31.5 41"};
    QRandomGenerator random(1);
    QByteArray text = lines.join('\n') + '\n' + randomBytes(50000);
    for (int i = 0; i < 20000; ++i)
        text += '\n' + mutated(lines[random.bounded(lines.size())], random);
    // The leading line break ends the last damaged line, so it cannot swallow the first sound one.
    text += '\n' + lines.join('\n') + '\n';

    const QStringList types = {"countMinMaxAverage", "voltage", "gps"};
    for (const char *model : {"vornx", "dravo", "vorna"}) {
        Consumer sound;
        QVERIFY(readerOf(model)->import(writeLog(model, lines.join('\n') + '\n'), 1, &sound, recordSlot));
        Consumer consumer;
        QVERIFY(readerOf(model)->import(writeLog(model, text), 1, &consumer, recordSlot));

        // The sound lines before and after the damage read as they would alone.
        const qsizetype count = sound.records.size();
        // More than twice the sound records means that some damaged lines were read as well, and
        // that the two compared ends do not overlap.
        QVERIFY(count > 0 && consumer.records.size() > 2 * count);
        QCOMPARE(described(consumer.records.mid(0, count)), described(sound.records));
        QCOMPARE(described(consumer.records.mid(consumer.records.size() - count)), described(sound.records));
        for (const QVariant &record : consumer.records)
            QVERIFY2(types.contains(record.toMap()["type"].toString()), qPrintable(described({record})));
    }
}

WORKBENCH_TEST_MAIN(LogReaderTest)
#include "logreadertest.moc"
