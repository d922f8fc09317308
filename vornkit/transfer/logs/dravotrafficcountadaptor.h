#pragma once

#include "trafficcountadaptor.h"

/// Reads Dravo logs. They hold voltages and speed samples, from which the number of vehicles is estimated.
class DravoTrafficCountAdaptor : public TrafficCountAdaptor
{
    Q_OBJECT

public:
    using TrafficCountAdaptor::TrafficCountAdaptor;

    QStringList deviceTypes() const override { return {"dravo"}; }

private:
    QString namePrefix() const override { return "TrafficLog"; }
    void readLog(LogImport &log) const override;
};
