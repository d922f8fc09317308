/*
 * Feeds hand-written reply lines to the functions of PropertiesReplies and compares the values and
 * words that come back; no radar takes part. Each _data slot fills a table, and the slot of the
 * same name without that suffix runs once for each row. Key=value lines go through keyValues()
 * first, and its result is what the text functions read. Two tests use QTimeSpan directly and
 * check its calendar arithmetic against fixed dates.
 */
#include "vornkit/core/properties/propertiesreplies.h"
#include "tests/support/testmain.h"
#include "vornkit/core/properties/qtimespan.h"

using namespace PropertiesReplies;

namespace {

// Text that ends in Z becomes a UTC time; text without a zone is local time, so its meaning
// depends on the zone set in initTestCase().
QDateTime at(const QString &isoText)
{
    return QDateTime::fromString(isoText, Qt::ISODate);
}

} // namespace

class PropertiesRepliesTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before the other slots, the data slots included. The row about the end of
    // summer time needs a zone that changes its clocks as Berlin does.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }
    void uptimeReadsAsWords_data();
    void uptimeReadsAsWords();
    void spanLeavesUnaskedUnitsToSmallerOnes();
    void spanKeepsItsDatesWhenMovedOrTurned();
    void statusReadsAsWords_data();
    void statusReadsAsWords();
    void clockKeepsWhatIsWellFormed();
    void peripheralsAreNamed_data();
    void peripheralsAreNamed();
    void iniValueNeedsItsAddress();
};

void PropertiesRepliesTest::uptimeReadsAsWords_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    // Turns two local times into the seconds between them. For "two years" that is 731 days, as
    // 2020 is a leap year, and 2 minutes: "Uptime=63158520".
    const auto row = [](const char *name, const QString &start, const QString &end, const QString &text) {
        QTest::newRow(name) << at(end) << QString("Uptime=%1").arg(at(start).secsTo(at(end))) << text;
    };

    const QDateTime now = at("2021-06-20T12:00");
    // The key differs only in case, which must count as missing. A key that is there with an
    // unusable value gives an empty text instead, as the next row shows.
    QTest::newRow("missing") << now << "uptime=5"
                             << "Not Available";
    QTest::newRow("no number") << now << "Uptime=long"
                               << "";
    QTest::newRow("seconds alone") << now << "Uptime=59"
                                   << "59 seconds";
    // 90061 = 86400 + 3600 + 60 + 1, one of each unit.
    QTest::newRow("seconds come last") << now << "Uptime=90061"
                                       << "1 day, 1 hour, 1 minute and 1 second";
    QTest::newRow("weeks") << now << "Uptime=691200"
                           << "1 week, 1 day";
    // Months are counted from the start: 11 of them lead to 15 February, and 23 days remain.
    // Counted back from the end, 26 days would remain.
    row("almost a year", "2020-03-15T08:00", "2021-03-10T08:00", "11 months, 3 weeks, 2 days");
    // One month after 31 January is cut to 28 February, which leaves one day.
    row("from the end of a month", "2021-01-31T08:00", "2021-03-01T08:00", "1 month, 1 day");
    row("two years", "2019-06-20T08:00", "2021-06-20T08:02", "2 years, 2 minutes");
    // 30 days and 23 hours have passed, and May has 31 days, so no month is complete.
    row("an hour short of a month", "2021-05-20T13:00", "2021-06-20T12:00", "4 weeks, 2 days, 23 hours");
    row("an hour short of a year", "2020-06-20T13:00", "2021-06-20T12:00", "11 months, 4 weeks, 2 days, 23 hours");
    // The clock goes back at 01:00Z, so this uptime runs from 02:30 summer time to 02:15 winter
    // time. Subtracting the clock times would give a negative span.
    QTest::newRow("over the end of summer time") << at("2021-10-31T01:15Z").toLocalTime() << "Uptime=2700"
                                                 << "45 minutes";
}

void PropertiesRepliesTest::uptimeReadsAsWords()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, line);
    QTEST(uptimeText(keyValues({line}), now), "text");
}

void PropertiesRepliesTest::spanLeavesUnaskedUnitsToSmallerOnes()
{
    // 13 months lead from 1 March 2020 to 1 April 2021, and 15.5 days remain. As years are not
    // asked for, the twelve months of the full year stay in the month count.
    const QTimeSpan span = at("2021-04-16T12:00Z") - at("2020-03-01T00:00Z");
    int days = 0, months = 0;
    double fraction = 0;
    QVERIFY(span.parts(nullptr, nullptr, nullptr, nullptr, &days, nullptr, &months, nullptr, &fraction));
    QCOMPARE(months, 13);
    QCOMPARE(days, 15);
    QCOMPARE(fraction, 15.5);
    QCOMPARE(span.toUnit(QTimeSpan::Days), 411.5);
    // The remainder is divided by the length of the month or year it falls in: April has 30 days,
    // and 46.5 = 31 + 15.5 days of the second year have passed.
    QCOMPARE(span.toUnit(QTimeSpan::Months), 13 + 15.5 / 30);
    QCOMPARE(span.toUnit(QTimeSpan::Years), 1 + 46.5 / 365);
    QCOMPARE(span.toUnit(3), 0.0);

    int milliseconds = 0;
    // The span is 35,553,600,000 milliseconds, more than an int holds. ignoreMessage() also makes
    // the test fail if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, "out of range 1");
    QVERIFY(!span.parts(&milliseconds, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a valid reference date"));
    // A month has no fixed length, so a bare duration cannot be split into months without a date
    // to count from.
    QVERIFY(!QTimeSpan({}, 1000).parts(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &months, nullptr));
}

void PropertiesRepliesTest::spanKeepsItsDatesWhenMovedOrTurned()
{
    const QDateTime early = at("2021-01-01T00:00Z");
    const QDateTime late = at("2021-01-02T00:00Z");
    // A negative span points back in time: with its target on 1 January, its reference date is 2
    // January, while startDate() is still the earlier of the two.
    QTimeSpan span({}, -86'400'000);
    span.setTargetDate(early);
    QCOMPARE(span.referenceDate(), late);
    QCOMPARE(span.startDate(), early);

    // Swaps the ends so that the span runs forwards. Anchoring the reference date then keeps the
    // target, so moving it to 30 December stretches the span to three days.
    span.normalize();
    QCOMPARE(span.referenceDate(), early);
    span.anchorReferenceDate(early.addDays(-2));
    QCOMPARE(span.targetDate(), late);
    QCOMPARE(span.toUnit(QTimeSpan::Days), 3.0);
}

void PropertiesRepliesTest::statusReadsAsWords_data()
{
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << QStringList{"status=0"} << "Application Running";
    QTest::newRow("later line wins") << QStringList{"status=0", "status=9"} << "Application Incompatible With Firmware";
    QTest::newRow("beyond the last") << QStringList{"status=10"} << "Unknown Error";
    // Values outside the table of texts, on either side, and values that are no number must all
    // end in the same text. Only a reply without the key gets another one.
    QTest::newRow("negative") << QStringList{"status=-1"} << "Unknown Error";
    QTest::newRow("no number") << QStringList{"status=fine"} << "Unknown Error";
    QTest::newRow("no value") << QStringList{"status"} << "Unknown Error";
    QTest::newRow("missing") << QStringList{"app=a"} << "No Virtual Machine Status";
}

void PropertiesRepliesTest::statusReadsAsWords()
{
    QFETCH(QStringList, body);
    QTEST(virtualMachineStatusText(keyValues(body)), "text");
}

void PropertiesRepliesTest::clockKeepsWhatIsWellFormed()
{
    const QStringList status{"200", "TIME", "OK", "28/03/2021", "06:30:02"};
    // That local time does not exist in the computer's own zone.
    const ClockReading reading = clockReading(status, {"28/03/2021 02:30:02 EDT", "New York\tid"}).value();
    QCOMPARE(reading.utc, at("2021-03-28T06:30:02Z"));
    QCOMPARE(reading.local.toString("d.M.yyyy hh:mm"), "28.3.2021 02:30");
    QCOMPARE(reading.localZone, "EDT");
    QCOMPARE(reading.zoneSetting, "New York\tid");

    // Without a zone the local time is left null, but there is still a reading. The same goes for
    // a malformed UTC date; only a status line with too few fields gives no reading at all.
    QVERIFY(clockReading(status, {"28/03/2021 02:30:02"})->local.isNull());
    QVERIFY(clockReading({"200", "TIME", "OK", "28/03", "06:30:02"}, {})->utc.isNull());
    QVERIFY(!clockReading({"200", "TIME", "OK"}, {}));
}

// The first word of a line is a hexadecimal number that selects both the name and the boot flag.
// An expected empty row means that the line yields no peripheral.
void PropertiesRepliesTest::peripheralsAreNamed_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("row");
    QTest::newRow("running") << "0B 1.2 more words"
                             << "LED Driver (Address 0)|1.2|false";
    QTest::newRow("boot loader") << "10 1.2"
                                 << "LED Driver (Address 3)|1.2|true";
    QTest::newRow("one address only") << "15 3"
                                      << "GPS|3|false";
    QTest::newRow("light sensor") << "48 9.9"
                                  << "Ambrel Sensor|N/A|false";
    QTest::newRow("not listed") << "09 1"
                                << "";
    QTest::newRow("gap in the table") << "1A 1"
                                      << "Unknown (0x1a)|1|true";
    // Text that is not hexadecimal counts as 0, and is listed like any other number without a
    // name.
    QTest::newRow("no number") << "zz 1"
                               << "Unknown (0x00)|1|true";
}

void PropertiesRepliesTest::peripheralsAreNamed()
{
    QFETCH(QString, line);
    QStringList fields;
    for (const QVariantMap &peripheral : peripherals({line}))
        fields << peripheral["name"].toString() << peripheral["ver"].toString() << peripheral["boot"].toString();
    QTEST(fields.join('|'), "row");
}

// The body must be exactly the address asked for and one value line. The value keeps its spaces,
// and a missing or an additional line gives no value.
void PropertiesRepliesTest::iniValueNeedsItsAddress()
{
    const QString address = "system.ini\tbluetooth\tpincode";
    QCOMPARE(iniValue({address, " 12 "}, pinAddress).value(), " 12 ");
    QVERIFY(!iniValue({address, "12"}, deviceNameAddress));
    QVERIFY(!iniValue({address}, pinAddress));
    QVERIFY(!iniValue({address, "12", "34"}, pinAddress));
}

WORKBENCH_TEST_MAIN(PropertiesRepliesTest)
#include "propertiesrepliestest.moc"
