// bench-radar: a radar for trying the workbench without one, behind a TCP port of the loopback address.

#include "benchcalendar.h"
#include "benchfiles.h"
#include "benchgps.h"
#include "benchlightsensor.h"
#include "benchliveview.h"
#include "benchproperties.h"
#include "benchprovisioning.h"
#include "benchserver.h"
#include "madeuplog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSocketNotifier>
#include <QTextStream>

#include <sys/signalfd.h>

#include <csignal>

namespace {

constexpr int daysOfLogs = 28;

void equip(BenchRadar &radar, int minutesPerLine)
{
    radar.module<BenchCalendar>();
    radar.module<BenchGps>();
    radar.module<BenchLightSensor>();
    radar.module<BenchLiveView>().traffic = true;
    radar.module<BenchProperties>();
    radar.module<BenchProvisioning>();
    // Yesterday is the first and 28 days ago the last; today gets no log.
    for (int age = 1; age <= daysOfLogs; ++age) {
        const QDate day = QDate::currentDate().addDays(-age);
        // The single quotes mark "Log-" and ".txt" as literal text within the date format.
        radar.module<BenchFiles>().addLog(day.toString("'Log-'yyyy-MM-dd'.txt'"), madeUpLog(day, minutesPerLine));
    }
}

/// Ends the program through its destructors, which remove the radar's temporary folders.
void quitOnSignals(QCoreApplication &application)
{
    // Blocked signals stay pending instead of killing the process, and the descriptor from
    // signalfd() becomes readable. The notifier then quits the event loop, so exec() returns and
    // main() destroys its objects in the usual way.
    sigset_t ending;
    sigemptyset(&ending);
    for (int number : {SIGHUP, SIGINT, SIGTERM})
        sigaddset(&ending, number);
    // The signals must be blocked before they can be taken from the descriptor. Threads inherit
    // the mask of the thread that starts them, so this has to run before any other thread is
    // started.
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    auto *notifier = new QSocketNotifier(signalfd(-1, &ending, SFD_CLOEXEC), QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
}

/// Sets one hostile fault from its text, such as "endless:SETTINGS" or "misnamed:GETLOGS=INFO". False if unknown.
bool addFault(BenchRadar::Faults &faults, const QString &text)
{
    const QString kind = text.section(':', 0, 0);
    // For "misnamed:getlogs=info" this first leaves "getlogs=info", then "GETLOGS". Commands may
    // be typed in any case, but the kind must be in lower case.
    const QString command = text.section(':', 1).section('=', 0, 0).toUpper();
    // The values point into the caller's faults, so an insert below changes them directly.
    const QHash<QString, QSet<QString> *> sets{{"endless", &faults.endless},
                                               {"unended", &faults.unended},
                                               {"flood-after", &faults.floodedAfter},
                                               {"ignore", &faults.ignored},
                                               {"refuse", &faults.refused}};
    // Refuses a kind without a command, such as "endless" or "endless:".
    if (command.isEmpty())
        return false;
    // The kinds in the table can each collect several commands. silentAfter holds one, so the last
    // one given wins, and misnamed keeps one other name for each command, which is empty for
    // "misnamed:INFO=".
    if (sets.contains(kind))
        sets[kind]->insert(command);
    else if (kind == "silent-after")
        faults.silentAfter = command;
    else if (kind == "misnamed")
        faults.misnamed[command] = text.section('=', 1).toUpper();
    else
        return false;
    return true;
}

} // namespace

// The order of the objects matters: the server refers to the radar, so it is declared later and
// destroyed earlier.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    quitOnSignals(application);

    QCommandLineParser parser;
    parser.setApplicationDescription("A made-up Vorn radar on 127.0.0.1. Add it under Tools, Remote Radars.");
    parser.addHelpOption();
    parser.addOption({"port", "The TCP port, 4680 by default. 0 picks a free one.", "number", "4680"});
    parser.addOption({"fault",
                      "Misbehaves on a command: endless:WORD (an answer that never ends), unended:WORD (a line "
                      "without end), flood-after:WORD (bytes nobody asked for; on LIVEVIEW a live view without line "
                      "ends), silent-after:WORD, misnamed:WORD=OTHER (OTHER may be empty), ignore:WORD, refuse:WORD. "
                      "May be given more than once.",
                      "kind:word"});
    parser.addOption({"log-minutes", "The minutes that a line of a log counts, 15 by default.", "number", "15"});
    parser.process(application);
    // toUShort() also fails for numbers above 65535, while 0 passes and lets the system choose the
    // port.
    bool isPort = false;
    const quint16 port = parser.value("port").toUShort(&isPort);
    // Text that is not a number gives 0, which the lower limit below refuses. The upper limit,
    // 1440, makes a whole day one line.
    const int minutesPerLine = parser.value("log-minutes").toInt();
    // showHelp() ends the process, so the code below runs only with checked values.
    if (!isPort || minutesPerLine < 1 || minutesPerLine > 24 * 60 || !parser.positionalArguments().isEmpty())
        parser.showHelp(EXIT_FAILURE);

    BenchRadar radar;
    equip(radar, minutesPerLine);
    // The faults are set before the server listens, so they hold from the first command on.
    for (const QString &fault : parser.values("fault")) {
        if (!addFault(radar.faults, fault))
            parser.showHelp(EXIT_FAILURE);
    }
    BenchServer server(radar);
    if (!server.listen(QHostAddress::LocalHost, port)) {
        QTextStream(stderr) << "Cannot listen on port " << port << ": " << server.errorString() << Qt::endl;
        return EXIT_FAILURE;
    }
    // serverPort() gives the real port even if 0 was asked for. Qt::endl flushes, so a program
    // that reads this output through a pipe gets it before the event loop starts.
    QTextStream(stdout) << "Listening on 127.0.0.1:" << server.serverPort() << '\n'
                        << "Logs: " << radar.module<BenchFiles>().logFolder() << '\n'
                        << "Received files: " << radar.module<BenchFiles>().receivedFolder() << Qt::endl;
    return application.exec();
}
