#pragma once

#include "signalviewertool.h"
#include "vornkit/transfer/radartoolfactory.h"

/// Offers the signal viewer under every real radar.
class SignalViewerToolFactory : public RadarToolFactory
{
    Q_OBJECT

public:
    using RadarToolFactory::RadarToolFactory;

protected:
    IDeviceTool *createTool(IDevice *device) override { return new SignalViewerTool(device); }
};
