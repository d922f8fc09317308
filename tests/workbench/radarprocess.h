#pragma once

#include "tests/support/serviceprocess.h"

#include <QDir>
#include <QTemporaryDir>

/// The program bench-radar, running on a free port.
class RadarProcess
{
public:
    /// False when it has not come up.
    bool start();
    /// Ends it as Ctrl+C would. False unless it exits cleanly.
    bool quit();

    quint16 port() const { return m_port; }
    QDir logs() const { return m_logs; }
    QDir receivedFiles() const { return m_received; }

    /// The body lines of the radar's reply. A radar has one link, so this ends the workbench's.
    QStringList ask(const QByteArray &command) const;

private:
    /// The rest of the program's next line, which must begin with the label.
    QString readValue(const QString &label);

    QTemporaryDir m_scratch;
    ServiceProcess m_process;
    quint16 m_port = 0;
    QString m_logs;
    QString m_received;
};
