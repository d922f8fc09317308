#include "displaycalibrationformatter.h"

QString profileText(const QList<QPointF> &points, QChar separator)
{
    constexpr int significantDigits = 2;
    const auto number = [](double value) { return QString::number(value, 'g', significantDigits); };
    QStringList pairs;
    for (const QPointF &point : points)
        pairs.append(number(point.x()) + ',' + number(point.y()));
    return pairs.join(separator);
}

QString DisplayCalibrationFormatter::name() const
{
    return tr("%1 Format", "Product series").arg("Vorn");
}

QString DisplayCalibrationFormatter::format(const QVariantMap &, const QList<QPointF> &points) const
{
    return '"' + profileText(points, ',') + '"';
}
