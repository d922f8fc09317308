// Measures how listing remote radars in the devices tree grows with their number.

#include "atelion/remote/remotedevices.h"
#include "fleetdesk/fleetdesk.h"
#include "ledgerline/ledgerline.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/vornkit.h"

#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int rounds = 5;
constexpr int few = 10;
constexpr int many = 1000;

/// A list of remote radars as the workbench saves it.
QByteArray remoteRadars(int count)
{
    const QString factoryId = PX::getObject<VornDeviceFactory>()->id();
    QByteArray list = "<remoteDevices>";
    for (int number = 0; number < count; ++number) {
        // The number is padded to eight digits, so radar 7 gets the id {00000007} and the name
        // Radar 7.
        list += QString(R"(<device factoryId="%1" type="%2" id="{%3}"><name>Radar %4</name></device>)")
                    .arg(factoryId, VornDeviceFactory::remoteDeviceType)
                    .arg(number, 8, 10, QChar('0'))
                    .arg(number)
                    .toUtf8();
    }
    return list + "</remoteDevices>";
}

/// Processor milliseconds for each radar, from reading the list to the last radar in the tree with its tools.
double timePerRadar(int count)
{
    // A new workbench for each measurement, so that the tree holds no radars from the one before.
    TestWorkbench workbench;
    workbench.start<Vornkit, Fleetdesk, Ledgerline>();
    auto *devices = PX::getObject<RemoteDevices>();
    QFile file(workbench.dataPath() + "/remote-devices.xml");
    if (!file.open(QIODevice::WriteOnly) || file.write(remoteRadars(count)) < 0)
        qFatal("The list could not be written.");
    // Closing writes out what is still buffered, before restore() is called.
    file.close();

    const std::clock_t start = std::clock();
    devices->restore();
    const double time = 1000.0 * (std::clock() - start) / CLOCKS_PER_SEC;
    const auto *tree = qobject_cast<QTreeWidget *>(workbench.toolWindow("Fleetdesk"));
    // Checked right after the timing: all radars must be listed by the time restore() returns, and
    // the last must have its tools. Otherwise the time would cover only part of the work.
    if (!tree || tree->topLevelItemCount() != count || tree->topLevelItem(count - 1)->childCount() == 0)
        qFatal("The tree does not list the radars with their tools.");
    return time / count;
}

} // namespace

int main(int argc, char **argv)
{
    const Sandbox sandbox;
    const QApplication application(argc, argv);
    std::vector<double> growths;
    for (int round = 0; round < rounds; ++round) {
        const double perFew = timePerRadar(few);
        const double perMany = timePerRadar(many);
        qInfo("Per radar: %.2f ms of %d, %.2f ms of %d.", perFew, few, perMany, many);
        // Near 1 when the cost of a radar does not depend on their number. If 10 radars take 20 ms
        // and 1000 take 4000 ms, that is 2 ms against 4 ms each, a growth of 2.
        growths.push_back(perMany / perFew);
    }
    std::ranges::sort(growths);
    // With five rounds sorted, index 2 is the median, which a single disturbed round hardly moves.
    std::printf("tree_growth %.2f\n", growths[growths.size() / 2]);
}
