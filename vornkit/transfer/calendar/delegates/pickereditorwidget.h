#pragma once

#include <QWidget>

class PopupPicker;

/// The base of the cell editors that draw nothing themselves and leave the editing to a popup picker. Lives on the
/// GUI thread.
class PickerEditorWidget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

signals:
    /// The picker was hidden.
    void closed();

protected:
    /// The geometry is in global coordinates.
    void showPicker(PopupPicker &picker, const QRect &geometry);
};
