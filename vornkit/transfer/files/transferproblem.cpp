/*
 * Composes one warning from the radar's name, its id in brackets if it has one, and the reason for
 * the failure.
 */
#include "transferproblem.h"

#include "interfaces/idevice.h"
#include "interfaces/notice.h"

void TransferProblem::report(const IDevice &device, const QString &reason)
{
    if (reason.isEmpty())
        return;
    const QString id = device.deviceId();
    const QString radar = id.isEmpty() ? device.name() : QString("%1 (%2)").arg(device.name(), id);
    showNotice(QMessageBox::Warning, tr("Failed"), tr("The file transfer with %1 failed.\n\n%2").arg(radar, reason));
}
