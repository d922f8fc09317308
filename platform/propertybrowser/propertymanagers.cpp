/*
 * Turns a property's value into display text. Each manager formats its own kind, while decimals
 * and choice names come from the property's attributes.
 */
#include "propertymanagers.h"

#include <QLocale>
#include <QTime>

namespace {

QString doubleText(const QtProperty *property)
{
    QLocale locale;
    // In an English locale with two decimals, 1234.5 reads "1234.50" rather than "1,234.50".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(property->value.toDouble(), 'f', decimalsOf(property));
}

} // namespace

QString QtGroupPropertyManager::valueText(const QtProperty *) const
{
    return {};
}

QString QtDoublePropertyManager::valueText(const QtProperty *property) const
{
    return doubleText(property);
}

QString QtTimePropertyManager::valueText(const QtProperty *property) const
{
    return property->value.toTime().toString(propertyTimeFormat);
}

QString QtVariantPropertyManager::valueText(const QtProperty *property) const
{
    // Choices are tested first because their value is an index: with the names "Off" and "On", 1
    // reads "On". An index outside the list gives an empty text.
    if (isChoice(property))
        return property->attributes.value("enumNames").toStringList().value(property->value.toInt());
    return property->value.type() == QVariant::Double ? doubleText(property) : property->value.toString();
}

int decimalsOf(const QtProperty *property)
{
    return property->attributes.value("decimals", 2).toInt();
}

bool isChoice(const QtProperty *property)
{
    return property->attributes.contains("enumNames");
}
