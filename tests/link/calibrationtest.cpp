/*
 * Checks DisplayCalibration and its formatter against a bench radar. The tests that need a channel
 * build their own RadarRig, take the calibration object from it and call open(), then compare
 * emitted signals or the commands the radar has recorded. Replies arrive through the event loop,
 * so such results are awaited rather than read at once.
 */
#include "tests/radar/benchlightsensor.h"
#include "tests/rig/radarrig.h"
#include "tests/support/testmain.h"
#include "vornkit/core/calibration/displaycalibration.h"
#include "vornkit/core/calibration/displaycalibrationformatter.h"

#include <QComboBox>

namespace {

// Relies on the calibration protocol being the last one the device lists; for an object of another
// type the cast yields null.
DisplayCalibration *calibrationOf(const RadarRig &rig)
{
    return qobject_cast<DisplayCalibration *>(rig.device()->protocols().last()->object());
}

} // namespace

class CalibrationTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheLightSensor_data();
    void readsTheLightSensor();
    void writesTheChosenProfile();
    void keepsTheChannelUntilDeactivated();
    void formatsWithTwoSignificantDigits();
};

void CalibrationTest::readsTheLightSensor_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("factor");
    QTest::newRow("unit and factor") << "200 GETLIGHTLEVEL OK lux 0.5"
                                     << "lux" << 0.5;
    // Without a complete pair of unit and factor, the signal carries "V" and 0.0.
    QTest::newRow("neither") << "200 GETLIGHTLEVEL OK"
                             << "V" << 0.0;
    QTest::newRow("a unit alone does not count") << "200 GETLIGHTLEVEL OK lux"
                                                 << "V" << 0.0;
}

void CalibrationTest::readsTheLightSensor()
{
    QFETCH(QString, status);
    QFETCH(QString, unit);
    QFETCH(double, factor);
    RadarRig rig(RadarRig::Bluetooth);
    QVERIFY(rig.openChannel());
    rig.radar.faults.fragmentSize = 3;
    auto &sensor = rig.radar.module<BenchLightSensor>();
    sensor.status = status;
    // "dark" is no number, yet it must be reported as 0.0 and not dropped.
    sensor.readings = QStringList{"120", "dark"};
    DisplayCalibration *calibration = calibrationOf(rig);
    QSignalSpy levels(calibration, &DisplayCalibration::lightLevel);

    calibration->open();
    // Opening twice must not double the signals: two readings still give two levels.
    calibration->open();
    calibration->getLightLevel();

    QTRY_COMPARE(levels.size(), 2);
    QCOMPARE(levels[0], (QVariantList{120.0, unit, factor}));
    QCOMPARE(levels[1], (QVariantList{0.0, unit, factor}));
}

void CalibrationTest::writesTheChosenProfile()
{
    RadarRig rig;
    DisplayCalibration *calibration = calibrationOf(rig);
    // With no channel open the call reports success but sends nothing, so the commands compared
    // below begin with Profile 3.
    QVERIFY(calibration->setDisplayProfile("not sent without a channel", {{1, 2}}));
    calibration->open();
    QCOMPARE(calibration->profileSelector()->count(), 16);
    calibration->profileSelector()->setCurrentText("Profile 3");

    QVERIFY(calibration->setDisplayProfile({}, {{0.5, 10}, {200, 80}}));
    QVERIFY(calibration->setDisplayProfile({}, {}));

    // Two significant digits turn 200 into 2e+02. An empty curve still sends the command, ending
    // in a space.
    QTRY_COMPARE(rig.radar.commands, (QStringList{"SETDISPLAYPROFILE 3 0.5,10 2e+02,80", "SETDISPLAYPROFILE 3 "}));
}

void CalibrationTest::keepsTheChannelUntilDeactivated()
{
    RadarRig rig;
    DisplayCalibration *calibration = calibrationOf(rig);
    QSignalSpy activated(calibration, &DisplayCalibration::activated);
    calibration->open();
    QCOMPARE(activated.size(), 1);
    calibration->getLightLevel();

    ICommsChannel *channel = rig.device()->commsChannel();
    QVERIFY(!channel->claim("Other work", this));
    calibration->deactivate();
    QVERIFY(channel->claim("Other work", this));
    // A second deactivate() must not release a claim that belongs to someone else by now.
    calibration->deactivate();
    QVERIFY(channel->isClaimedBy(this));
}

void CalibrationTest::formatsWithTwoSignificantDigits()
{
    const DisplayCalibrationFormatter formatter;
    QCOMPARE(formatter.format({}, {{0.25, 1}, {1234.5, 7}}), "\"0.25,1,1.2e+03,7\"");
    QCOMPARE(formatter.format({}, {}), "\"\"");
}

WORKBENCH_TEST_MAIN(CalibrationTest)
#include "calibrationtest.moc"
