#include "configurationpage.h"

#include "configurationwidget.h"
#include "logging.h"

namespace geoshelf {

ConfigurationPage::ConfigurationPage(QObject *parent)
    : QObject(parent)
{
    id = "{f63f5042-54b5-48d0-8d55-cd2b391650ae}";
    name = tr("Geoshelf");
    category = tr("Mapping");
    icon = QIcon(":/Geoshelf/icons/Map_64px.png");
}

void ConfigurationPage::apply()
{
    if (m_widget)
        m_widget->save();
    qCDebug(geoshelfLog) << "ConfigurationPage::apply!";
}

void ConfigurationPage::finish()
{
    qCDebug(geoshelfLog) << "ConfigurationPage::finish!";
}

QWidget *ConfigurationPage::createWidget()
{
    m_widget = new ConfigurationWidget;
    return m_widget;
}

} // namespace geoshelf
