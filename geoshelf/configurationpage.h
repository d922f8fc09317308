#pragma once

#include "interfaces/iconfigurationpage.h"

#include <QPointer>

namespace geoshelf {

class ConfigurationWidget;

/// The offline map's page in the settings dialog. Lives on the GUI thread.
class ConfigurationPage : public QObject, public IConfigurationPage
{
    Q_OBJECT
    Q_INTERFACES(IConfigurationPage)

public:
    explicit ConfigurationPage(QObject *parent = nullptr);

    QObject *object() override { return this; }
    void apply() override;
    void finish() override;
    QWidget *createWidget() override;

private:
    QPointer<ConfigurationWidget> m_widget;
};

} // namespace geoshelf
