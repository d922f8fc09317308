/*
 * Creates the widget that suits a property's value and ties the two together in both directions.
 * Each factory sets up the widget first and calls bind() last, because bind() shows the value at
 * once: a QSpinBox still at its default maximum of 99 would show 250 as 99. The property is held
 * as a bare pointer and must outlive the editor.
 */
#include "editorfactories.h"

#include "propertymanagers.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

/// Keeps one Qt property of the editor and the property's value equal.
template <typename Editor, typename Signal>
QWidget *bind(Editor *editor, const char *field, Signal edited, QtAbstractPropertyManager *manager,
              QtProperty *property)
{
    const auto show = [=] {
        // Without this, showing a value would come back as an edit.
        const QSignalBlocker blocker(editor);
        editor->setProperty(field, property->value);
    };
    show();
    QObject::connect(manager, &QtAbstractPropertyManager::propertyChanged, editor, [=](QtProperty *changed) {
        // After the user's own edit the editor already holds the value, and is left alone.
        if (changed == property && editor->property(field) != property->value)
            show();
    });
    // With the manager as context, the connection ends when either side is destroyed.
    QObject::connect(editor, edited, manager, [=] { manager->setValue(property, editor->property(field)); });
    return editor;
}

/// The digits on the way to a typed number are not values that the user means.
template <typename SpinBox>
SpinBox *createSpinBox(QWidget *parent)
{
    auto *spinBox = new SpinBox(parent);
    // Typing 120 then reports one change, not 1, 12 and 120.
    spinBox->setKeyboardTracking(false);
    return spinBox;
}

template <typename Number, typename SpinBox>
void setRange(SpinBox *spinBox, const QtProperty *property)
{
    using Limits = std::numeric_limits<Number>;
    // A missing limit becomes that of the number type. For double that is lowest(), as min() is
    // the smallest positive number.
    spinBox->setRange(property->attributes.value("minimum", Limits::lowest()).template value<Number>(),
                      property->attributes.value("maximum", Limits::max()).template value<Number>());
}

} // namespace

QWidget *QtDoubleSpinBoxFactory::createEditor(QtAbstractPropertyManager *manager, QtProperty *property, QWidget *parent)
{
    auto *spinBox = createSpinBox<QDoubleSpinBox>(parent);
    // Set before the range, because the spin box rounds its limits and value to its decimals.
    spinBox->setDecimals(decimalsOf(property));
    setRange<double>(spinBox, property);
    // In a range such as 0 to 1, the usual step of 1 would jump from one end to the other.
    if (spinBox->maximum() - spinBox->minimum() <= spinBox->singleStep())
        spinBox->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    return bind(spinBox, "value", qOverload<double>(&QDoubleSpinBox::valueChanged), manager, property);
}

QWidget *QtTimeEditFactory::createEditor(QtAbstractPropertyManager *manager, QtProperty *property, QWidget *parent)
{
    auto *timeEdit = createSpinBox<QTimeEdit>(parent);
    timeEdit->setDisplayFormat(propertyTimeFormat);
    return bind(timeEdit, "time", &QTimeEdit::timeChanged, manager, property);
}

QWidget *QtVariantEditorFactory::createEditor(QtAbstractPropertyManager *manager, QtProperty *property, QWidget *parent)
{
    // Asked first, because a choice is edited by its index and a number box would show just that.
    if (isChoice(property)) {
        auto *comboBox = new QComboBox(parent);
        // Filling the empty box selects its first item. Nothing is connected yet, so this does not
        // reach the property.
        comboBox->addItems(property->attributes.value("enumNames").toStringList());
        return bind(comboBox, "currentIndex", qOverload<int>(&QComboBox::currentIndexChanged), manager, property);
    }
    if (property->value.type() == QVariant::Double)
        return QtDoubleSpinBoxFactory::createEditor(manager, property, parent);

    auto *spinBox = createSpinBox<QSpinBox>(parent);
    setRange<int>(spinBox, property);
    return bind(spinBox, "value", qOverload<int>(&QSpinBox::valueChanged), manager, property);
}
