#include "radarprotocols.h"

#include "vornkit/core/calibration/displaycalibration.h"
#include "vornkit/core/settings/deviceconfiguration.h"
#include "vornkit/transfer/files/datadownload.h"

QList<IInterface *> createRadarProtocols(IDevice *device)
{
    return {new DeviceConfiguration(device), new DataDownload(device), new DisplayCalibration(device)};
}
