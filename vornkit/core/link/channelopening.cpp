#include "channelopening.h"

#include "interfaces/notice.h"

#include <QCoreApplication>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(ChannelOpening)
};

} // namespace

void reportUnreachable(const IDevice &device)
{
    const QString advice =
        device.commsChannel()->type() == ICommsChannel::UsbHid
            ? Text::tr("Check that the udev rule for Vorn radars is installed, and plug it in again.")
            : Text::tr("Check that it is switched on and within range.");
    showNotice(QMessageBox::Warning, Text::tr("Connection Problem"),
               Text::tr("%1 could not be reached.\n\n%2").arg(device.name(), advice));
}
