#include "atelion/pluginloader.h"
#include "interfaces/icomponentmetadata.h"
#include "interfaces/idevicemanager.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"

#include <QAction>
#include <QTextBrowser>

namespace {

const QStringList pluginNames = {"Fleetdesk", "Geoshelf", "Ledgerline", "Vornkit"};

QStringList pathsOf(const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(buildPath("plugins/" + name + ".so"));
    return paths;
}

int objectsAnswering(const QString &interface)
{
    const QByteArray identifier = "com.revuvedavazudivavod." + interface.toLatin1() + "/1.0.0";
    const QList<QObject *> pool = PX::ApplicationServices::instance()->objects();
    return std::count_if(pool.begin(), pool.end(), [&](QObject *object) { return object->qt_metacast(identifier); });
}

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
            TestWorkbench workbench;
            workbench->loadPlugins(pathsOf(names));
            workbench->start();

            QStringList loaded;
            for (PX::Component *component : PX::getObjects<PX::Component>()) {
                loaded.append(component->name());
                QVERIFY(qobject_cast<IComponentMetadata *>(component)->metadata().startsWith("<metadata>\r\n    <"));
            }
            QCOMPARE(loaded, names);

            const std::pair<QString, int> published[] = {
                {"IComponentMetadata", 4},
                {"IDeviceManager", 1},
            };
            for (const auto &[interface, count] : published)
                QVERIFY2(objectsAnswering(interface) == count, qPrintable(interface));
        }
        QVERIFY(PX::ApplicationServices::instance()->objects().isEmpty());
    }

    void librariesStandAlone()
    {
        QCOMPARE(pluginFiles(buildPath("plugins")), pathsOf(pluginNames));
        for (const QString &path : pathsOf(pluginNames)) {
            QCOMPARE(outputOf("nm", {"-D", "--defined-only", "-j", path}), "PXCreateInstance\nPXLibVersion\n");
            const QString dynamicSection = outputOf("readelf", {"-d", path});
            QVERIFY(dynamicSection.contains("libplexium"));
            QVERIFY(!dynamicSection.contains(QRegularExpression("NEEDED.*(" + pluginNames.join('|') + ")")));
        }
    }

    void unusableLibrariesAreNamedAndTheRestStart()
    {
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("Garbage.so"), "not a library"));
        MessageBoxes boxes;
        TestWorkbench workbench;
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
        QVERIFY(outputOf("env", {"QT_QPA_PLATFORM=none", program, "--help"}).contains("--data <folder>"));
        QVERIFY(outputOf("env", {"QT_QPA_PLATFORM=none", program, "--version"}).startsWith("Atelion 1."));
    }
};

WORKBENCH_TEST_MAIN(PluginTest)
#include "plugintest.moc"
