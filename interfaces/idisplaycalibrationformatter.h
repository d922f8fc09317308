#pragma once

#include "interfaces/iinterface.h"

#include <QPointF>
#include <QVariantMap>

/// Turns a brightness profile into text.
class IDisplayCalibrationFormatter : public IInterface
{
public:
    virtual QString name() const = 0;
    virtual QString format(const QVariantMap &options, const QList<QPointF> &points) const = 0;
};

Q_DECLARE_INTERFACE(IDisplayCalibrationFormatter, "com.revuvedavazudivavod.IDisplayCalibrationFormatter/1.0.0")
