#pragma once

#include <QString>

class TransferWorker;

struct TransferResult {
    bool complete = false;
    /// A sentence for the user. Empty when the transfer completed, and when the user cancelled it.
    QString problem = {};
};

/// Runs the worker on a thread of its own behind the modal progress dialog; for the GUI thread. Closing the dialog or
/// the channel aborts the transfer. On return the thread has ended, and the channel, still claimed, is the caller's
/// again.
TransferResult runTransfer(TransferWorker &worker);
