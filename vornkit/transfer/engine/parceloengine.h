#pragma once

#include "parcelocallbacks.h"

#include <QCoreApplication>

#include <memory>

class SerialPort;

/// Moves whole files over a serial port with the Parcelo protocol, in either role. A run blocks the calling thread
/// until the transfer ends, the peer cancels it or the port is aborted. The updater may be null.
class ParceloEngine
{
    Q_DECLARE_TR_FUNCTIONS(ParceloEngine)

public:
    ParceloEngine();
    ~ParceloEngine();

    /// Where receive() puts the files; ends in a separator.
    void setFolder(const QString &folder);
    /// Resumes partial copies and skips whole ones. When a file cannot be stored, it cancels the transfer.
    void receive(ParceloTransferUpdater *updater, SerialPort *port);
    /// True when the receiver has acknowledged every file. Otherwise it is for the caller to send the cancel sequence.
    /// Without any file nothing is written or reported.
    bool send(ParceloTransferUpdater *updater, ParceloFileEnumerator *files, SerialPort *port);
    static void sendCancel(SerialPort *port);
    /// Of the last run.
    ParceloByteCounts byteCounts() const;
    /// What went wrong with a file in the last run, as a sentence for the user. Empty when the run completed or was
    /// aborted.
    QString fileProblem() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
