#pragma once

#include "benchline.h"
#include "benchradar.h"

#include <QMap>
#include <QTemporaryDir>

class SerialPort;

/// The bench radar's GETLOGS and RECEIVEFILES. It runs the transfer engine in the radar's role, on a thread of its own.
class BenchFiles : public QObject
{
    Q_OBJECT

public:
    explicit BenchFiles(BenchRadar &radar);
    ~BenchFiles() override;

    /// A log belongs to the day that its name gives as yyyy-MM-dd. Any other file is sent only when all are asked for.
    void addLog(const QString &name, const QByteArray &bytes);
    QString logFolder() const { return m_logs.path(); }

    /// By name, partial ones included. Up to date as soon as the computer sees its upload complete.
    QMap<QString, QByteArray> receivedFiles() const;
    QString receivedFolder() const { return m_received.path(); }

    bool isTransferring() const { return m_transfer != nullptr; }

    /// They carry the frames of a transfer; commands and replies are subject to the radar's own faults alone.
    BenchLine toComputer;
    BenchLine fromComputer;

private:
    class Transfer;

    void sendLogs(const QStringList &range);
    void receiveFiles();
    void start(std::function<void(SerialPort &port)> role);
    void finish();
    void drop();

    BenchRadar &m_radar;
    QTemporaryDir m_logs;
    QTemporaryDir m_received;
    std::unique_ptr<Transfer> m_transfer;
};
