#include "fleetdesk/fleetdesk.h"
#include "tests/radar/benchsettings.h"
#include "tests/rig/radarrig.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "tests/support/trees.h"
#include "vornkit/vornkit.h"

#include <QTreeWidget>

/// A radar on USB that stops reading reports, met by a tool in the running host.
class RefusedReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void aToolLetsGoOfARadarThatTakesNoReports()
    {
        TestWorkbench workbench;
        workbench.start<Vornkit, Fleetdesk>();
        RadarRig rig;
        const auto devices = [&] { return qobject_cast<QTreeWidget *>(workbench.toolWindow("Fleetdesk")); };
        const auto browser = [&] { return workbench.tabs()->findChild<QTreeWidget *>(); };
        QTRY_VERIFY(findItem(devices(), "Configuration"));

        rig.setRefusingReports(true);
        const QSignalSpy errors(rig.device()->object(), SIGNAL(deviceError(int)));
        doubleClickItem(findItem(devices(), "Configuration"));
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors[0][0].toInt(), int(ICommsChannel::ConnectionLost));
        QTRY_VERIFY(workbench.tabTitles().isEmpty());
        QVERIFY(rig.device()->commsChannel()->isClaimedBy(nullptr));
        QVERIFY(rig.radar.commands.isEmpty());

        rig.setRefusingReports(false);
        doubleClickItem(findItem(devices(), "Configuration"));
        // The report that the kernel kept may reach the radar too, late, as it reads again.
        QTRY_VERIFY(browser() && browser()->topLevelItemCount() > 0);
    }
};

WORKBENCH_TEST_MAIN(RefusedReportsTest)
#include "refusedreportstest.moc"
