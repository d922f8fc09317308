#pragma once

#include "calendareditortool.h"
#include "vornkit/transfer/radartoolfactory.h"

/// Offers the calendar editor under every real radar.
class CalendarEditorToolFactory : public RadarToolFactory
{
    Q_OBJECT

public:
    using RadarToolFactory::RadarToolFactory;

protected:
    IDeviceTool *createTool(IDevice *device) override { return new CalendarEditorTool(device); }
};
