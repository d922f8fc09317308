/*
 * Adds a fixed prefix and suffix to doubles in the property browser. The manager dresses the text
 * of a value at rest and the factory dresses the spin box that edits it, so both must be given the
 * same strings. The stored number stays without them.
 */
#include "suffixeddouble.h"

#include "vornkit/logging.h"

#include <QDoubleSpinBox>

SuffixedDoublePropertyManager::SuffixedDoublePropertyManager(QObject *parent, const QString &prefix,
                                                             const QString &suffix)
    : QtDoublePropertyManager(parent)
    , m_prefix(prefix)
    , m_suffix(suffix)
{}

QString SuffixedDoublePropertyManager::valueText(const QtProperty *property) const
{
    // A base text of 2.50 with the suffix " second(s)" reads "2.50 second(s)".
    return m_prefix + QtDoublePropertyManager::valueText(property) + m_suffix;
}

SuffixedDoubleSpinBoxFactory::SuffixedDoubleSpinBoxFactory(QObject *parent, const QString &prefix,
                                                           const QString &suffix)
    : QtDoubleSpinBoxFactory(parent)
    , m_prefix(prefix)
    , m_suffix(suffix)
{}

QWidget *SuffixedDoubleSpinBoxFactory::createEditor(QtAbstractPropertyManager *manager, QtProperty *property,
                                                    QWidget *parent)
{
    qCDebug(vornkitLog) << "yep, get me";
    // The cast is unchecked and relies on the base factory making a QDoubleSpinBox.
    auto *spinBox = static_cast<QDoubleSpinBox *>(QtDoubleSpinBoxFactory::createEditor(manager, property, parent));
    spinBox->setPrefix(m_prefix);
    spinBox->setSuffix(m_suffix);
    return spinBox;
}
