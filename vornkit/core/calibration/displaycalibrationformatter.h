#pragma once

#include "interfaces/idisplaycalibrationformatter.h"

/// Each point as "x,y", with two significant digits.
QString profileText(const QList<QPointF> &points, QChar separator);

/// Writes a brightness profile as a quoted list of numbers. Lives on the GUI thread.
class DisplayCalibrationFormatter : public QObject, public IDisplayCalibrationFormatter
{
    Q_OBJECT
    Q_INTERFACES(IDisplayCalibrationFormatter)

public:
    using QObject::QObject;

    QObject *object() override { return this; }
    QString name() const override;
    QString format(const QVariantMap &options, const QList<QPointF> &points) const override;
};
