#pragma once

#include "benchline.h"
#include "benchradar.h"

#include <QMap>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

/// The bench radar's GETLOGS and RECEIVEFILES: the radar's side of the file transfer, written apart from the
/// computer's so that a transfer test meets a second reading of the protocol. Lives on the radar's thread.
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
    /// While sending, what stays unanswered this long is sent again.
    std::chrono::milliseconds resendAfter{20000};

private:
    class Transfer;
    class Sender;
    class Receiver;

    /// What a transfer says goes out in a later turn, and only while that transfer still runs: what it says may break
    /// the link and end it.
    struct Later {
        quint64 serial = 0;
        QByteArray bytes;
        /// Then the transfer ends.
        bool ends = false;
    };

    void start(std::unique_ptr<Transfer> transfer);
    /// Where the transfer adds its next bytes. On a faultless line the frames of one turn go as one piece, and on any
    /// other each as its own, since the line's faults strike a piece.
    QByteArray &outgoing(const Transfer *transfer);
    void endLater(const Transfer *transfer);
    void runLater();
    void finish();
    void drop();

    BenchRadar &m_radar;
    QTemporaryDir m_logs;
    QTemporaryDir m_received;
    std::unique_ptr<Transfer> m_transfer;
    quint64 m_started = 0;
    std::vector<Later> m_later;
};
