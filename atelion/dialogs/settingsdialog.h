#pragma once

#include <QDialog>

#include <memory>

/// Shows every IConfigurationPage of the object pool, by category. Lives on the GUI thread.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget *parent);
    ~SettingsDialog() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
