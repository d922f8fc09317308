#pragma once

#include "trafficcountadaptor.h"

/// Reads VornX logs, whose lines are "minute count minimum maximum average".
class VornXTrafficCountAdaptor : public TrafficCountAdaptor
{
    Q_OBJECT

public:
    using TrafficCountAdaptor::TrafficCountAdaptor;

    QStringList deviceTypes() const override { return {"vornx"}; }

private:
    void readLog(LogImport &log) const override;
};
