#pragma once

#include "interfaces/iconfigurationpage.h"

#include <memory>

namespace geoshelf {

/// The offline map's page in the settings dialog. Lives on the GUI thread.
class ConfigurationPage : public QObject, public IConfigurationPage
{
    Q_OBJECT
    Q_INTERFACES(IConfigurationPage)

public:
    explicit ConfigurationPage(QObject *parent = nullptr);
    ~ConfigurationPage() override;

    QObject *object() override { return this; }
    void apply() override;
    void finish() override;
    QWidget *createWidget() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace geoshelf
