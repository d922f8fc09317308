#pragma once

// Doubles of the property browser that are shown and edited with a unit. They live on the GUI thread.

#include "platform/propertybrowser/editorfactories.h"
#include "platform/propertybrowser/propertymanagers.h"

class SuffixedDoublePropertyManager : public QtDoublePropertyManager
{
public:
    SuffixedDoublePropertyManager(QObject *parent, const QString &prefix, const QString &suffix);

    QString valueText(const QtProperty *property) const override;

private:
    const QString m_prefix;
    const QString m_suffix;
};

class SuffixedDoubleSpinBoxFactory : public QtDoubleSpinBoxFactory
{
public:
    SuffixedDoubleSpinBoxFactory(QObject *parent, const QString &prefix, const QString &suffix);

    QWidget *createEditor(QtAbstractPropertyManager *manager, QtProperty *property, QWidget *parent) override;

private:
    const QString m_prefix;
    const QString m_suffix;
};
