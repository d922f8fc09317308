/*
 * Stores properties and changes their values. Adding and setting share one clamp, but only setting
 * a different value emits a signal.
 */
#include "qtabstractpropertymanager.h"

#include <list>

namespace {

QVariant bounded(QVariant value, const QVariantMap &attributes)
{
    const QVariant minimum = attributes.value("minimum");
    const QVariant maximum = attributes.value("maximum");
    // A missing limit is an invalid variant and does not bound. With limits 0 and 10, 12 becomes
    // 10.
    if (minimum.isValid() && value.toDouble() < minimum.toDouble())
        value = minimum;
    if (maximum.isValid() && value.toDouble() > maximum.toDouble())
        value = maximum;
    return value;
}

} // namespace

struct QtAbstractPropertyManager::Private {
    // A list never moves its elements as it grows, so pointers from addProperty() hold until
    // clear() or destruction.
    std::list<QtProperty> properties;
};

QtAbstractPropertyManager::QtAbstractPropertyManager(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{}

QtAbstractPropertyManager::~QtAbstractPropertyManager() = default;

QtProperty *QtAbstractPropertyManager::addProperty(const QString &name, const QVariant &value,
                                                   const QVariantMap &attributes)
{
    d->properties.push_back({this, name, {}, bounded(value, attributes), attributes, {}});
    return &d->properties.back();
}

void QtAbstractPropertyManager::setValue(QtProperty *property, const QVariant &value)
{
    const QVariant next = bounded(value, property->attributes);
    // Compared after clamping: with a maximum of 10, setting 12 on a property at 10 emits nothing.
    if (next == property->value)
        return;
    property->value = next;
    emit propertyChanged(property);
}

void QtAbstractPropertyManager::clear()
{
    d->properties.clear();
}
