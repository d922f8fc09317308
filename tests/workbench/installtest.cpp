/*
 * Installs and packages the build for real and checks that the result stands on its own. One test
 * installs into a temporary folder, moves the tree and starts the program from there; the other
 * makes a Debian package and reads its dependencies and contents. Both go through a changed copy
 * of the install script, so that the build folder's own manifest is left alone.
 */
#include "tests/support/testmain.h"

namespace {

/// The program's standard output. Its failure fails the test.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Without a limit, since packaging may take longer than the 30 seconds that are the default.
    process.waitForFinished(-1);
    // UnknownError is also what QProcess reports when nothing went wrong, so any other value means
    // that the program did not start or crashed.
    if (process.error() != QProcess::UnknownError || process.exitCode() != 0)
        QTest::qFail(qPrintable(program + " failed: " + process.readAllStandardError()), __FILE__, __LINE__);
    // qFail() only records the failure, so the caller still gets the output and goes on.
    return process.readAllStandardOutput();
}

/// The build's install script as a copy in the folder, which keeps its list of installed files there too.
QString installScriptIn(const QString &folder)
{
    const QString build = QDir(buildPath("")).absolutePath();
    QByteArray script = readFile(build + "/cmake_install.cmake");
    const QByteArray manifest = "file(WRITE \"" + build.toUtf8() + "/${CMAKE_INSTALL_MANIFEST}\"";
    // Unless the line occurs exactly once, the replacement could miss the manifest. The callers
    // check for the empty path.
    if (script.count(manifest) != 1)
        return {};
    script.replace(manifest, "file(WRITE \"" + folder.toUtf8() + "/${CMAKE_INSTALL_MANIFEST}\"");
    const QString path = folder + "/project/cmake_install.cmake";
    return writeFile(path, script) ? path : QString();
}

} // namespace

class InstallTest : public QObject
{
    Q_OBJECT

private slots:
    void installedTreeRunsFromAnywhere()
    {
        const QTemporaryDir folder;
        const QString script = installScriptIn(folder.path());
        QVERIFY(!script.isEmpty());
        run("cmake",
            {"-DCMAKE_INSTALL_PREFIX=" + folder.filePath("first place"), "-DCMAKE_INSTALL_DO_STRIP=1", "-P", script});
        // The move shows whether anything still depends on the prefix that was given at
        // installation.
        const QDir prefix(folder.filePath("moved elsewhere"));
        QVERIFY(QDir().rename(folder.filePath("first place"), prefix.path()));

        for (const char *file : {"lib/udev/rules.d/70-vorn-radar.rules", "share/applications/atelion.desktop",
                                 "share/mime/packages/atelion.xml", "share/icons/hicolor/scalable/apps/atelion.svg"})
            QVERIFY2(prefix.exists(file), file);
        const QDir resources(buildPath("share/atelion"));
        // Goes by what the build holds, so a new resource is checked without being named here.
        for (QDirIterator built(resources.path(), QDir::Files, QDirIterator::Subdirectories); built.hasNext();) {
            const QString file = "share/atelion/" + resources.relativeFilePath(built.next());
            QVERIFY2(prefix.exists(file), qPrintable(file));
        }
        run(prefix.filePath("bin/makemap"), {sourcePath("examples/sampletown.osm"), folder.filePath("town.ctm1")});

        QProcess workbench;
        // From the root folder, a relative path cannot find the build's files by accident.
        workbench.setWorkingDirectory("/");
        workbench.start(prefix.filePath("bin/atelion"), {"--data", folder.filePath("data")});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("data/com.revuvedavazudivavod.ledgerline/devices.db")),
                                 60000);
        // Read before the program is killed, because the entry in /proc goes with the process. It
        // lists the files mapped into memory, and so the libraries that were really loaded.
        const QString mapped = readFile(QString("/proc/%1/maps").arg(workbench.processId()));
        workbench.kill();
        workbench.waitForFinished();
        for (const char *plugin : {"Fleetdesk", "Geoshelf", "Ledgerline", "Vornkit"})
            QVERIFY2(mapped.contains(prefix.filePath("lib/atelion/plugins/") + plugin), plugin);
        // A path in here would mean that the installed program still loads something from the
        // build folder.
        QVERIFY(!mapped.contains(buildPath("")));
    }

    void packageNamesWhatItNeeds()
    {
        const QTemporaryDir folder;
        const QString script = installScriptIn(folder.path());
        QVERIFY(!script.isEmpty());
        const QString build = QDir(buildPath("")).absolutePath();
        QByteArray config = readFile(build + "/CPackConfig.cmake");
        // The value is a list separated by semicolons. Only its first element, the build folder,
        // is exchanged for the folder of the copied script.
        const QByteArray projects = "set(CPACK_INSTALL_CMAKE_PROJECTS \"" + build.toUtf8() + ';';
        QCOMPARE(config.count(projects), 1);
        config.replace(projects, "set(CPACK_INSTALL_CMAKE_PROJECTS \"" + QFileInfo(script).path().toUtf8() + ';');
        QVERIFY(writeFile(folder.filePath("CPackConfig.cmake"), config));
        run("cpack", {"--config", folder.filePath("CPackConfig.cmake"), "-B", folder.path()});
        // If no package was made, this is empty, and the failure of dpkg-deb fails the test.
        const QString package = QDir(folder.path()).entryInfoList({"atelion_*.deb"}).value(0).filePath();

        const QString depends = run("dpkg-deb", {"--field", package, "Depends"});
        // Parts of names are enough, so a version at the end of a package's name does not matter.
        for (const char *library : {"libqt5widgets5", "libqt5sql5-sqlite", "libqt5sql5-mysql", "libhidapi-hidraw0",
                                    "libmapnik", "libquazip", "libqscintilla2", "libqt5keychain"})
            QVERIFY2(depends.contains(library), qPrintable(library + (" is not in " + depends)));
        QVERIFY(run("dpkg-deb", {"--contents", package}).contains("./usr/bin/atelion"));
    }
};

WORKBENCH_TEST_MAIN(InstallTest)
#include "installtest.moc"
