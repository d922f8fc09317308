/*
 * Starts the workbench: sets the application's names, reads the command line, prepares the data
 * folder, loads the plug-ins and enters the event loop. The order matters, since the default data
 * path is derived from the names, and the settings must point to the chosen folder before the
 * workbench is made.
 */
#include "pluginloader.h"
#include "workbench.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace {

/// Plain --help and --version must answer where there is no display.
std::unique_ptr<QCoreApplication> createApplication(int &argc, char **argv)
{
    const QByteArrayList textOnly = {"-h", "--help", "--help-all", "-v", "--version"};
    // Only whole words count, so "--version" matches and "--data=x" does not.
    if (std::any_of(argv + 1, argv + argc, [&](const char *argument) { return textOnly.contains(argument); }))
        return std::make_unique<QCoreApplication>(argc, argv);
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt heeds the scaling attribute only when it is set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setOrganizationName("Morvane");
    QCoreApplication::setApplicationName("Atelion");
    QCoreApplication::setApplicationVersion(VERSION);
    const auto application = createApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(Workbench::tr("The workbench for Vorn traffic radars."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataOption("data", Workbench::tr("Keep data and settings in <folder>."),
                                        Workbench::tr("folder"));
    parser.addOption(dataOption);
    parser.addPositionalArgument("files", Workbench::tr("Files to open."), Workbench::tr("[files...]"));
    // For --help, --version or an unknown option this call ends the process itself.
    parser.process(*application);
    // As in "--data --help", where the second word has been taken for the folder.
    if (!qobject_cast<QApplication *>(application.get()))
        parser.showHelp(EXIT_FAILURE);

    QString dataPath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (parser.isSet(dataOption)) {
        dataPath = QDir(parser.value(dataOption)).absolutePath();
        // Settings objects made without a format use this default from here on. The path is set
        // for the INI format, because a path for the native one has no effect on Windows and
        // macOS.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dataPath);
    }
    if (!QDir().mkpath(dataPath)) {
        qCritical("%s", qUtf8Printable(Workbench::tr("The data folder %1 cannot be created.").arg(dataPath)));
        return EXIT_FAILURE;
    }

    // The program sits one level below the prefix: "/opt/atelion/bin" gives "/opt/atelion".
    const QDir prefix(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.."));
    Workbench workbench(dataPath, prefix.filePath(RESOURCE_DIR));
    workbench.loadPlugins(pluginFiles(prefix.filePath(prefix.exists(PLUGIN_DIR) ? PLUGIN_DIR : "plugins")));
    workbench.start();
    // Runs once the event loop has started. The captured parser lives until exec() returns.
    QTimer::singleShot(0, &workbench, [&] { workbench.openFiles(parser.positionalArguments()); });
    return QCoreApplication::exec();
}
