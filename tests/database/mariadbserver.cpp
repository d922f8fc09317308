/*
 * Installs and runs a private MariaDB server and talks to it through the mariadb command line
 * client. The first start() fills the data folder and picks a port, then launches the server and
 * polls it with run() until it answers. The client goes through the socket in the temporary folder
 * as root, while settings() leads to the same server over TCP as the user that start() grants
 * access. A nonzero m_port also marks a finished installation, so a later start() reuses data and
 * port.
 */
#include "mariadbserver.h"

#include "tests/support/testmain.h"

#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <unistd.h>

namespace {

constexpr int patienceMs = 120'000;

QString serverProgram()
{
    // The search covers PATH, which for ordinary users often lacks /usr/sbin.
    const QString found = QStandardPaths::findExecutable("mariadbd");
    return found.isEmpty() ? "/usr/sbin/mariadbd" : found;
}

} // namespace

bool MariaDbServer::start()
{
    if (m_port == 0 && !install())
        return false;

    m_process.start(serverProgram(), storageArguments()
                                         << "--socket=" + m_folder.filePath("socket") << "--bind-address=127.0.0.1"
                                         << QString("--port=%1").arg(m_port) << "--skip-name-resolve"
                                         << "--character-set-server=latin1");
    // GRANT with a password also creates the user, and may name a database that does not exist
    // yet. Any error text from the client joins the output, so the answer is exactly "up" only if
    // both statements worked.
    const QString addUser = QString("GRANT ALL ON fleet.* TO vorn@'127.0.0.1' IDENTIFIED BY '%1'; SELECT 'up'");
    const auto answers = [&] { return run(addUser.arg(password)) == "up"; };
    // A server that has died ends the wait early, so the state has to be checked again afterwards.
    if (QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning || answers(); }, patienceMs)
        && m_process.state() == QProcess::Running)
        return true;
    qWarning().noquote() << m_process.errorString() << m_process.readAll();
    return false;
}

void MariaDbServer::setFrozen(bool frozen)
{
    const qint64 pid = m_process.processId();
    // There is no process id without a running process, and kill() with 0 would signal the test's
    // own process group.
    if (pid <= 0)
        return;
    kill(pid_t(pid), frozen ? SIGSTOP : SIGCONT);
    // A signal takes effect once the server's threads are scheduled, which on a busy machine is later. The state
    // letter of a stopped process is T.
    const auto isStopped = [pid] {
        const QByteArray stat = readFile(QString("/proc/%1/stat").arg(pid));
        // The program name stands in parentheses and may itself contain some, so the last one
        // counts. In "1234 (mariadbd) T" it is at 14 and the state at 16. Without a parenthesis
        // the sum is 1, which the next line rejects.
        const int state = stat.lastIndexOf(')') + 2;
        return state > 1 && state < stat.size() && stat.at(state) == 'T';
    };
    if (!QTest::qWaitFor([&] { return isStopped() == frozen; }, patienceMs))
        qWarning() << "the server did not" << (frozen ? "stop" : "go on");
}

ConnectionSettings MariaDbServer::settings() const
{
    return {ConnectionSettings::Driver::MySql, ConnectionSettings::Type::Server, "fleet", "127.0.0.1", m_port, "vorn"};
}

QString MariaDbServer::run(const QString &statements) const
{
    QProcess client;
    startClient(client, statements);
    client.waitForFinished(patienceMs);
    // Errors follow the regular output, so callers see a failed statement as unexpected text.
    return QString::fromUtf8(client.readAllStandardOutput() + client.readAllStandardError()).trimmed();
}

void MariaDbServer::startClient(QProcess &client, const QString &statements) const
{
    // Only starts the client, so a caller can go on while a statement runs. The explicit UTF-8
    // matches the decoding in run(), whatever the server's default character set.
    client.start("mariadb", {"--no-defaults", "--socket=" + m_folder.filePath("socket"), "--user=root", "--unbuffered",
                             "--default-character-set=utf8mb4", "--skip-column-names", "--execute=" + statements});
}

QStringList MariaDbServer::storageArguments() const
{
    // Installer and server share these, so both work on the same folder with the same log size.
    // MariaDB accepts --no-defaults only as the first argument.
    QStringList arguments = {"--no-defaults", "--datadir=" + m_folder.filePath("data"), "--tmpdir=" + m_folder.path(),
                             "--innodb-log-file-size=8M",
                             // A busy disk must not make the server look silent.
                             "--debug-no-sync", "--innodb-flush-method=nosync"};
    // MariaDB refuses to run as root unless told so by name.
    if (geteuid() == 0)
        arguments.append("--user=root");
    return arguments;
}

bool MariaDbServer::install()
{
    QProcess installer;
    installer.setProcessChannelMode(QProcess::MergedChannels);
    installer.start("mariadb-install-db", storageArguments() << "--auth-root-authentication-method=normal"
                                                             << "--skip-test-db");
    if (!installer.waitForFinished(patienceMs) || installer.exitCode() != 0) {
        qWarning().noquote() << installer.errorString() << installer.readAll();
        return false;
    }

    // Listening without a port number lets the system choose a free one. The socket closes on
    // return, before start() launches the server on that port. If listening fails the port stays
    // 0, and so does the mark of an installation.
    QTcpServer freePort;
    freePort.listen(QHostAddress::LocalHost);
    m_port = freePort.serverPort();
    return m_port != 0;
}
