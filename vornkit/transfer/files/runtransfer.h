#pragma once

class TransferWorker;

enum class OnTransferFailure { CloseDialog, LeaveDialogOpen };

/// Runs the worker on a thread of its own behind the modal progress dialog; for the GUI thread. Closing the dialog or
/// the channel aborts the transfer. On return the thread has ended, and the channel, still claimed, is the caller's
/// again. True when the transfer completed.
bool runTransfer(TransferWorker &worker, OnTransferFailure onFailure = OnTransferFailure::CloseDialog);
