#pragma once

#include "interfaces/icommschannel.h"
#include "interfaces/idevice.h"

/// Whether a channel that the device has not handed over on request may still come, or else an error. A USB channel
/// opens at once or not at all, and reports no error.
inline bool channelMayOpenLater(const IDevice &device)
{
    return device.commsChannel()->type() != ICommsChannel::UsbHid;
}

/// A device serves only its latest request, so another tool's may take the receiver's place while the link comes up.
/// This calls the slot after each opening, once that request has been served.
inline void callAfterOpening(const IDevice &device, QObject *receiver, const char *slot)
{
    QObject::connect(device.commsChannel()->object(), SIGNAL(opened()), receiver, slot,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

/// Tells the user that a USB or Bluetooth radar's channel could not be opened, and what to check. For the GUI thread;
/// returns at once.
void reportUnreachable(const IDevice &device);
