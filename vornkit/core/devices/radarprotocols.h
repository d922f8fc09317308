#pragma once

#include <QList>

class IDevice;
class IInterface;

/// The protocol objects of a real radar, however it is reached: configuration, data download and display
/// calibration, in that order. The caller owns them.
QList<IInterface *> createRadarProtocols(IDevice *device);
