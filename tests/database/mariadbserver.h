#pragma once

#include "ledgerline/database/connectionsettings.h"
#include "tests/support/serviceprocess.h"

#include <QTemporaryDir>

/// A real MariaDB server in a temporary folder, on a free loopback port. Its default character set is Latin-1.
class MariaDbServer
{
public:
    static constexpr char password[] = "s3cret-fleet";

    /// Returns once the server answers. After stop() it comes back with the same data and port.
    bool start();
    void stop() { m_process.stop(); }
    /// A frozen server keeps its connections and answers nothing, like one behind a cut cable.
    void setFrozen(bool frozen);

    /// Leads to the database "fleet".
    ConnectionSettings settings() const;
    /// Runs statements as the administrator, and gives what they print: tabs between columns, a line for each row.
    QString run(const QString &statements) const;
    void startClient(QProcess &client, const QString &statements) const;
    /// Leaves "fleet" without tables.
    void reset() const { run("DROP DATABASE IF EXISTS fleet; CREATE DATABASE fleet"); }

private:
    QStringList storageArguments() const;
    bool install();

    QTemporaryDir m_folder;
    quint16 m_port = 0;
    ServiceProcess m_process;
};
