#pragma once

#include <QCoreApplication>

class IDevice;

/// Tells the user that files did not reach, or come from, one radar, and why.
class TransferProblem
{
    Q_DECLARE_TR_FUNCTIONS(TransferProblem)

public:
    /// For the GUI thread; returns at once. Shows nothing for an empty reason, which stands for the user's own
    /// cancelling.
    static void report(const IDevice &device, const QString &reason);

    static QString unreachable() { return tr("The connection to the radar could not be opened."); }
    static QString connectionLost() { return tr("The connection to the radar was lost."); }
    static QString radarInUse() { return tr("The radar is being used by another tool."); }
    static QString cancelledByRadar() { return tr("The radar cancelled the transfer."); }
};
