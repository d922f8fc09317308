#pragma once

// The widgets in which properties are edited. They live on the GUI thread.

#include "qtabstractpropertymanager.h"

class QWidget;

class QtAbstractEditorFactory : public QObject
{
public:
    using QObject::QObject;

    /// A widget that passes each finished change on to the manager at once, and follows the manager's changes.
    virtual QWidget *createEditor(QtAbstractPropertyManager *manager, QtProperty *property, QWidget *parent) = 0;
};

class QtDoubleSpinBoxFactory : public QtAbstractEditorFactory
{
public:
    using QtAbstractEditorFactory::QtAbstractEditorFactory;

    /// A QDoubleSpinBox.
    QWidget *createEditor(QtAbstractPropertyManager *manager, QtProperty *property, QWidget *parent) override;
};

class QtTimeEditFactory : public QtAbstractEditorFactory
{
public:
    using QtAbstractEditorFactory::QtAbstractEditorFactory;

    QWidget *createEditor(QtAbstractPropertyManager *manager, QtProperty *property, QWidget *parent) override;
};

class QtVariantEditorFactory : public QtDoubleSpinBoxFactory
{
public:
    using QtDoubleSpinBoxFactory::QtDoubleSpinBoxFactory;

    QWidget *createEditor(QtAbstractPropertyManager *manager, QtProperty *property, QWidget *parent) override;
};
