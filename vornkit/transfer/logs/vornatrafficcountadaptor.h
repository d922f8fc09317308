#pragma once

#include "trafficcountadaptor.h"

/// Reads VornA logs, whose tagged lines hold counts, battery voltages and positions, with times of their own in UTC.
class VornATrafficCountAdaptor : public TrafficCountAdaptor
{
    Q_OBJECT

public:
    using TrafficCountAdaptor::TrafficCountAdaptor;

    QStringList deviceTypes() const override { return {"vorna"}; }

private:
    void readLog(LogImport &log) const override;
};
