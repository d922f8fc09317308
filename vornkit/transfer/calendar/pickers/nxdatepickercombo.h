#pragma once

#include <QComboBox>

/// The date picker's list of months. A class of its own, so that a style sheet can single it out.
class NxDatePickerCombo : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;
};
