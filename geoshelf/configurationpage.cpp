/*
 * Describes the settings page and passes the dialog's apply on to the widget it made.
 */
#include "configurationpage.h"

#include "configurationwidget.h"
#include "logging.h"

#include <QPointer>

namespace geoshelf {

struct ConfigurationPage::Private {
    // Does not own the widget and turns null once that is deleted; apply() then has nothing to
    // save.
    QPointer<ConfigurationWidget> widget;
};

ConfigurationPage::ConfigurationPage(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    id = "{f63f5042-54b5-48d0-8d55-cd2b391650ae}";
    name = tr("Geoshelf");
    category = tr("Mapping");
    icon = QIcon(":/Geoshelf/icons/Map_64px.png");
}

ConfigurationPage::~ConfigurationPage() = default;

void ConfigurationPage::apply()
{
    if (d->widget)
        d->widget->save();
    qCDebug(geoshelfLog) << "ConfigurationPage::apply!";
}

void ConfigurationPage::finish()
{
    qCDebug(geoshelfLog) << "ConfigurationPage::finish!";
}

QWidget *ConfigurationPage::createWidget()
{
    // A second call replaces the pointer, so apply() saves the widget made last.
    d->widget = new ConfigurationWidget;
    return d->widget;
}

} // namespace geoshelf
