#include "radarprotocols.h"

#include "vornkit/core/calibration/displaycalibration.h"

QList<IInterface *> createRadarProtocols(IDevice *device)
{
    return {new DisplayCalibration(device)};
}
