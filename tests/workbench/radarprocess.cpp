/*
 * Runs bench-radar as a child process and speaks to it in two ways: start() reads the port and the
 * folders from the lines that the program prints, and ask() sends one command over a TCP
 * connection of its own. The port and the folders are of use only after start() has succeeded.
 */
#include "radarprocess.h"

#include "tests/support/testmain.h"

#include <QNetworkProxy>
#include <QTcpSocket>

bool RadarProcess::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_scratch.path());
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(buildPath("bin/bench-radar"), {"--port", "0"});

    // The order must be that of the program's output, because readValue() uses up a line even when
    // the label does not match. A missing or unreadable port becomes 0.
    m_port = readValue("Listening on 127.0.0.1:").toUShort();
    m_logs = readValue("Logs: ");
    m_received = readValue("Received files: ");
    return m_port != 0 && !m_logs.isEmpty() && !m_received.isEmpty();
}

bool RadarProcess::quit()
{
    m_process.terminate();
    return m_process.waitForFinished() && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QStringList RadarProcess::ask(const QByteArray &command) const
{
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    socket.write(command + "\r\n");

    // A line with a single dot ends the reply. The first line is dropped below, and a timeout
    // gives an empty list.
    const QByteArray ending = "\r\n.\r\n";
    QByteArray reply;
    while (!reply.endsWith(ending)) {
        if (!socket.waitForReadyRead())
            return {};
        reply += socket.readAll();
    }
    return QString(reply.chopped(ending.size())).split("\r\n").mid(1);
}

QString RadarProcess::readValue(const QString &label)
{
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead())
            return {};
    }
    const QString line = QFile::decodeName(m_process.readLine()).trimmed();
    return line.startsWith(label) ? line.mid(label.size()) : QString();
}
