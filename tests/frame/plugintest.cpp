/*
 * Loads the built plugin libraries into a workbench and compares what they put into the object
 * pool with the publications table, class by class and in order. pathsOf() turns plugin names into
 * library paths; a test hands these to loadPlugins(), calls start() and only then looks at the
 * pool, a dialog or a menu. The pool belongs to one instance for the whole process, so objects
 * left by one workbench would show up in the next test. outputOf() serves the checks that run
 * outside programs.
 */
#include "atelion/pluginloader.h"
#include "interfaces/icomponentmetadata.h"
#include "interfaces/idevicemanager.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"

#include <QAction>
#include <QLibrary>
#include <QTextBrowser>

namespace {

// The order counts: librariesStandAlone() compares the paths made from this list, item by item,
// with what pluginFiles() finds.
const QStringList pluginNames = {"Fleetdesk", "Geoshelf", "Ledgerline", "Vornkit"};

QStringList pathsOf(const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(buildPath("plugins/" + name + ".so"));
    return paths;
}

struct Published {
    QString className;
    /// As its identifier spells it.
    QByteArray interface;
};

/// What each component puts into the pool, in the order of publication.
const QMap<QString, QList<Published>> publications = {
    {"Fleetdesk",
     {
         {"ConfigurationToolFactory", "IDeviceToolFactory"},
         {"DataDownloadToolFactory", "IDeviceToolFactory"},
         {"DeviceManager", "IDeviceManager"},
     }},
    {"Geoshelf",
     {
         {"GeoshelfFactory", "IMapFactory"},
         {"geoshelf::ConfigurationPage", "IConfigurationPage"},
     }},
    {"Ledgerline",
     {
         {"ledgerline::ConfigurationPage", "IConfigurationPage"},
         {"DevicesDatabase", "IDevicesDatabase"},
         {"DeviceInformationToolFactory", "IDeviceToolFactory"},
     }},
    {"Vornkit",
     {
         {"VornParametersEditorFactory", "IEditor"},
         {"VornDeviceFactory", "IDeviceFactory"},
         {"VornSimulatorDebugger", "IDebugger"},
         {"DravoTrafficCountAdaptor", "ITrafficCountAdaptor"},
         {"VornXTrafficCountAdaptor", "ITrafficCountAdaptor"},
         {"VornATrafficCountAdaptor", "ITrafficCountAdaptor"},
         {"DisplayCalibrationFormatter", "IDisplayCalibrationFormatter"},
         {"VornToolFactory", "IDeviceToolFactory"},
         {"VornSettingsParser", "IVornSettingsParser"},
         {"VornRemoteDeviceFactory", "IRemoteDeviceFactory"},
         {"SignalViewerToolFactory", "IDeviceToolFactory"},
         {"CalendarEditorToolFactory", "IDeviceToolFactory"},
         {"VornFirmwareUpdate", "ISoftwareUpdate"},
     }},
};

QList<QObject *> pool()
{
    return PX::ApplicationServices::instance()->objects();
}

// A program that exits with a code other than 0 gives an empty string, whatever it printed.
QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

} // namespace

/// The built libraries and the built program, used as they are shipped.
class PluginTest : public QObject
{
    Q_OBJECT

private slots:
    // Ledgerline, which brings the DevicesDatabase, is loaded third, second and first in these
    // rows.
    void componentsMeetInAnyOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("by name") << pluginNames;
        QTest::newRow("reversed") << QStringList{"Vornkit", "Ledgerline", "Geoshelf", "Fleetdesk"};
        QTest::newRow("database first") << QStringList{"Ledgerline", "Vornkit", "Fleetdesk", "Geoshelf"};
    }

    void componentsMeetInAnyOrder()
    {
        QFETCH(QStringList, names);
        {
            // The inner block destroys the workbench before the last check, which expects the
            // host's objects and the plugins' to have left the pool by then.
            TestWorkbench workbench;
            // Taken before loading, so that mid() later drops the host's own objects from the
            // front of the list.
            const int hostObjectCount = pool().size();
            workbench->loadPlugins(pathsOf(names));
            workbench->start();

            // All the metadata objects come first, then the publications, both in loading order: 4
            // + 21 = 25 objects for the four plugins.
            QList<Published> expected;
            for (const QString &name : names)
                expected.append({name, "IComponentMetadata"});
            for (const QString &name : names)
                expected += publications.value(name);

            QList<QObject *> objects = pool().mid(hostObjectCount);
            // Needed before the loop, as takeFirst() must not be called on an empty list.
            QCOMPARE(objects.size(), expected.size());
            for (const auto &[className, interface] : expected) {
                QObject *object = objects.takeFirst();
                QCOMPARE(QString(object->metaObject()->className()), className);
                // The lookup goes by identifier text, so an interface of another version gives
                // null even under the same C++ name.
                QVERIFY2(object->qt_metacast("com.revuvedavazudivavod." + interface + "/1.0.0"), qPrintable(className));
            }
            for (const IComponentMetadata *component : PX::getObjects<IComponentMetadata>())
                QVERIFY(component->metadata().startsWith("<metadata>\r\n    <"));
        }
        QVERIFY(pool().isEmpty());
    }

    void librariesStandAlone()
    {
        QCOMPARE(pluginFiles(buildPath("plugins")), pathsOf(pluginNames));
        for (const QString &path : pathsOf(pluginNames)) {
            QCOMPARE(outputOf("nm", {"-D", "--defined-only", "-j", path}), "PXCreateInstance\nPXLibVersion\n");
            const QString dynamicSection = outputOf("readelf", {"-d", path});
            // This also shows that readelf gave output; on an empty string the next check would
            // pass.
            QVERIFY(dynamicSection.contains("libplexium"));
            // The dot stops at a line end, so a plugin's name counts only on a NEEDED line and not
            // where the library gives its own name.
            QVERIFY(!dynamicSection.contains(QRegularExpression("NEEDED.*(" + pluginNames.join('|') + ")")));

            // The host may ask more than once, and keeps no copy of the text.
            const auto version = reinterpret_cast<const char *(*)()>(QLibrary::resolve(path, "PXLibVersion"));
            QVERIFY(version);
            const char *first = version();
            // The casts make QCOMPARE compare addresses; given two const char pointers it would
            // compare the text.
            QCOMPARE(static_cast<const void *>(version()), static_cast<const void *>(first));
            QCOMPARE(first, "1.0.0");
        }
    }

    void unusableLibrariesAreNamedAndTheRestStart()
    {
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("Garbage.so"), "not a library"));
        MessageBoxes boxes;
        TestWorkbench workbench;
        // The usable plugin comes last, so it loads only if the three failures before it do not
        // end the loading.
        workbench->loadPlugins({folder.filePath("Garbage.so"), buildPath("lib/WrongVersion.so"),
                                buildPath("lib/NoExport.so"), pathsOf({"Fleetdesk"}).first()});
        workbench->start();

        QCOMPARE(boxes.texts.size(), 1);
        for (const char *word : {"Garbage.so", "WrongVersion.so", "2.0.0", "NoExport.so", "PXCreateInstance"})
            QVERIFY2(boxes.texts.first().contains(word), word);
        QVERIFY(PX::getObject<IDeviceManager>());
    }

    void aboutBoxDescribesEachComponent()
    {
        TestWorkbench workbench;
        workbench->loadPlugins(pathsOf(pluginNames));
        workbench->start();

        QString text;
        // Set up before the trigger, as the text is checked as soon as trigger() returns.
        DialogUser<QDialog> user([&](QDialog *dialog) {
            text = dialog->findChild<QTextBrowser *>()->toPlainText();
            dialog->reject();
        });
        workbench.menuEntry("About Atelion")->trigger();
        QCOMPARE(text.count("1.00.0144 (2020.134.40821-8-g9ce6e88f)"), 4);
        QVERIFY(text.contains("Vorn device support."));
    }

    void programAnswersWithoutDisplay()
    {
        const QString program = buildPath("bin/atelion");
        // Qt has no platform plugin called none, so making a GUI application first would end the
        // program before it answers.
        QVERIFY(outputOf("env", {"QT_QPA_PLATFORM=none", program, "--help"}).contains("--data <folder>"));
        QVERIFY(outputOf("env", {"QT_QPA_PLATFORM=none", program, "--version"}).startsWith("Atelion 1."));
        // execute() gives -2 when the program cannot start and -1 when it crashes, so neither
        // passes for EXIT_FAILURE.
        QCOMPARE(QProcess::execute("env", {"QT_QPA_PLATFORM=none", program, "--data", "--help"}), EXIT_FAILURE);
    }
};

WORKBENCH_TEST_MAIN(PluginTest)
#include "plugintest.moc"
