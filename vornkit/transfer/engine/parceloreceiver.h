#pragma once

#include "incomingfile.h"
#include "parcelolink.h"

#include <vector>

/// The receiving role for one transfer. It never repeats anything and never gives up on silence; it only answers.
class ParceloReceiver
{
public:
    enum class Outcome {
        Complete,
        /// By our port or by the peer.
        Aborted,
        /// The files cannot be made to equal the sender's. The peer does not know yet.
        Failed,
    };

    /// The folder ends in a separator. The updater hears of the files, but not of the end.
    ParceloReceiver(ParceloLink &link, ParceloTransferUpdater &updater, const QString &folder);

    Outcome run();
    /// After Outcome::Failed: a sentence for the user.
    QString problem() const { return m_file->problem(); }

private:
    // Each answers false when the transfer cannot go on.
    bool handle(const ParceloMessage &message);
    bool onFileHeader(const ParceloMessage &header);
    bool onResumeFrom(quint32 offset);
    bool onDataBlock(quint32 number, quint32 slot, const QByteArray &data);
    bool onSkipFile();
    bool onEndOfTransfer();

    bool openFile();
    /// Where the file of the current header goes.
    QString localPath() const;
    /// The answer to the current header when there is no copy of its file.
    ParceloMessage readyAnswer() const;
    /// Writes the blocks of the run in one piece, then acknowledges them.
    bool storeRun();

    ParceloLink &m_link;
    ParceloTransferUpdater &m_updater;
    QString m_folder;
    quint32 m_blockSize = Parcelo::maxBlockSize;
    bool m_ended = false;

    std::optional<IncomingFile> m_file;
    ParceloMessage m_header = {};
    ParceloMessage m_headerAnswer = {};
    quint32 m_firstBlock = 0;
    quint32 m_bytesReceived = 0;

    /// Consecutive blocks of the current file, not yet stored nor acknowledged.
    struct RunBlock {
        quint32 number;
        quint32 slot;
        quint32 size;
    };
    qint64 m_runStart = 0;
    QByteArray m_run;
    std::vector<RunBlock> m_runBlocks;
};
