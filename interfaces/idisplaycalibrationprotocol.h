#pragma once

#include "interfaces/ideviceprotocol.h"

#include <QPointF>

class QComboBox;

/// Reads a radar's light sensor and loads brightness profiles into it.
class IDisplayCalibrationProtocol : public IDeviceProtocol
{
public:
    virtual void open() = 0;
    /// Writes the profile into the slot that profileSelector() shows.
    virtual bool setDisplayProfile(const QString &name, const QList<QPointF> &points) = 0;
    virtual void getLightLevel() = 0;

    // Signals
    virtual void lightLevel(double value, QString unit, double factor) = 0;

    virtual QComboBox *profileSelector() = 0;
};

Q_DECLARE_INTERFACE(IDisplayCalibrationProtocol, "com.revuvedavazudivavod.IDisplayCalibrationProtocol/1.0.0")
