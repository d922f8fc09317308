#pragma once

#include <QWidget>

#include <memory>

class DevicesDatabase;

namespace ledgerline {

/// The form of the database's settings page: where the database lives, and whether it is connected.
/// Lives on the GUI thread.
class ConfigurationPageWidget : public QWidget
{
    Q_OBJECT

public:
    /// Without a database the form shows the connection fields only.
    explicit ConfigurationPageWidget(DevicesDatabase *database, QWidget *parent = nullptr);
    ~ConfigurationPageWidget() override;

    void saveSettings();

private:
    void onConnectionTypeIndexChanged(int index);
    void onDevicesDatabaseLastErrorChanged(QString &error);
    void onStatusButtonClicked();

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ledgerline
