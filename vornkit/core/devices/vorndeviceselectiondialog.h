#pragma once

#include <QDialog>

#include <memory>

class IDevice;

/// Lets the user pick one or more of the connected radars. Lives on the GUI thread.
class VornDeviceSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VornDeviceSelectionDialog(const QList<IDevice *> &devices, QWidget *parent = nullptr);
    ~VornDeviceSelectionDialog() override;

    /// The radars that an operation is to be applied to: the only one, or those that the user picks among several.
    /// Empty when the user cancels, and when there is no radar, which a box with the given title and text then says.
    static QList<IDevice *> choose(const QList<IDevice *> &devices, const QString &noneTitle, const QString &noneText);

    QList<IDevice *> selected() const;

private slots:
    void onButtonOkClicked();
    void onButtonSelectAllClicked();
    void onButtonDeselectAllClicked();
    void onButtonCancelClicked();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
