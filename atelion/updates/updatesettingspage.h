#pragma once

#include "interfaces/iconfigurationpage.h"

#include <memory>

/// The settings page with the address of the update server. Lives on the GUI thread.
class UpdateSettingsPage : public QObject, public IConfigurationPage
{
    Q_OBJECT
    Q_INTERFACES(IConfigurationPage)

public:
    explicit UpdateSettingsPage(QObject *parent = nullptr);
    ~UpdateSettingsPage() override;

    /// Empty until the user has entered one.
    static QString storedAddress();

    QObject *object() override { return this; }
    void apply() override;
    void finish() override;
    QWidget *createWidget() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
