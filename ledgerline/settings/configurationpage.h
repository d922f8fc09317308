#pragma once

#include "interfaces/iconfigurationpage.h"

#include <memory>

class DevicesDatabase;

namespace ledgerline {

/// The "Devices Database" page of the settings dialog. Lives on the GUI thread.
class ConfigurationPage : public QObject, public IConfigurationPage
{
    Q_OBJECT
    Q_INTERFACES(IConfigurationPage)

public:
    explicit ConfigurationPage(DevicesDatabase *database, QObject *parent = nullptr);
    ~ConfigurationPage() override;

    QObject *object() override { return this; }
    /// The settings take effect when the database next connects.
    void apply() override;
    void finish() override { apply(); }
    QWidget *createWidget() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ledgerline
