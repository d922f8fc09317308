#pragma once

#include <QString>

/// Hears how a transfer goes, on the thread that runs it.
class ParceloTransferUpdater
{
public:
    /// The receiver gives the name as it came, the sender the local path.
    virtual void fileTransferRequest(const QString &name, quint32 size, bool resumed) = 0;
    virtual void fileSkipped() = 0;
    /// The bytes of the file so far, and those of the block just handled.
    virtual void fileTransferUpdate(quint32 transferred, quint32 blockBytes) = 0;
    virtual void transferComplete() = 0;
    virtual void transferFailed() = 0;

protected:
    ~ParceloTransferUpdater() = default;
};

/// The sender's source of files, asked on the thread that runs the transfer.
class ParceloFileEnumerator
{
public:
    /// Each makes a file current, and answers false when there is none.
    virtual bool first() = 0;
    virtual bool next() = 0;
    /// The name under which the current file is sent.
    virtual QString fileName() const = 0;
    virtual QString filePath() const = 0;

protected:
    ~ParceloFileEnumerator() = default;
};

/// The bytes on the link, start and stuffing bytes included.
struct ParceloByteCounts {
    quint64 sent = 0;
    quint64 received = 0;
};
