#pragma once

// The kinds of property. They live on the GUI thread.

#include "qtabstractpropertymanager.h"

/// Labels that only hold other properties.
class QtGroupPropertyManager : public QtAbstractPropertyManager
{
public:
    using QtAbstractPropertyManager::QtAbstractPropertyManager;

    QString valueText(const QtProperty *property) const override;
};

class QtDoublePropertyManager : public QtAbstractPropertyManager
{
public:
    using QtAbstractPropertyManager::QtAbstractPropertyManager;

    QString valueText(const QtProperty *property) const override;
};

/// Times of day, in hours and minutes.
class QtTimePropertyManager : public QtAbstractPropertyManager
{
public:
    using QtAbstractPropertyManager::QtAbstractPropertyManager;

    QString valueText(const QtProperty *property) const override;
};

/// Integers, doubles and choices, told apart by their value and attributes.
class QtVariantPropertyManager : public QtAbstractPropertyManager
{
public:
    using QtAbstractPropertyManager::QtAbstractPropertyManager;

    QString valueText(const QtProperty *property) const override;
};

inline constexpr char propertyTimeFormat[] = "HH:mm";

/// Two unless the property says otherwise.
int decimalsOf(const QtProperty *property);
bool isChoice(const QtProperty *property);
