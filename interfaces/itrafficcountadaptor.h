#pragma once

#include "interfaces/iinterface.h"

#include <QStringList>
#include <QVariantMap>

class QDate;

/// One reading of a traffic log. Its "type" decides the other keys:
/// - "countMinMaxAverage": "datetime", "count", "units", and "min", "max" and "average" in those units; some logs add
///   "entry" and "exit", which are always in miles per hour
/// - "voltage": "datetime", "voltage"
/// - "gps": "latitude", "longitude"
using TrafficCountRecord = QVariantMap;

/// Reads the traffic logs of one radar model, on the caller's thread.
class ITrafficCountAdaptor : public IInterface
{
public:
    /// Any other code also stands for miles per hour.
    enum Units { MilesPerHour = 0, KilometresPerHour = 1, MetresPerSecond = 2, Knots = 3 };

    virtual QStringList deviceTypes() const = 0;
    /// Hands each record to the receiver's member, given as SLOT() text, and processes the thread's events after every
    /// line. False when the name is not that of a log, the file cannot be read or the member text is malformed.
    virtual bool import(const QString &fileName, int units, QObject *receiver, const char *member) = 0;
    /// The days that a log covers, going by its name alone.
    virtual bool dateRange(const QString &fileName, QDate *from, QDate *to) const = 0;

    // Signals
    /// Not emitted by the radars' readers, whose records go to the receiver alone.
    virtual void record(QVariantMap record) = 0;
};

Q_DECLARE_INTERFACE(ITrafficCountAdaptor, "com.revuvedavazudivavod.ITrafficCountAdaptor/1.0.0")
