#pragma once

#include <QSpinBox>

/// Shows its value as a rotary switch is marked, in hexadecimal digits. Lives on the GUI thread.
class HexSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override { return QString::number(value, 16); }
};
