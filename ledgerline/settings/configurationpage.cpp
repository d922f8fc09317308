/*
 * Links the settings dialog to the form: createWidget() makes a form and remembers it, and apply()
 * has that form save itself.
 */
#include "configurationpage.h"

#include "configurationpagewidget.h"

#include <QPointer>

namespace ledgerline {

struct ConfigurationPage::Private {
    DevicesDatabase *database = nullptr;
    // Becomes null when the form is deleted, so apply() does nothing before a form exists or after
    // it is gone.
    QPointer<ConfigurationPageWidget> widget;
};

ConfigurationPage::ConfigurationPage(DevicesDatabase *database, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->database = database;
    id = "e60c2b3d-d9d6-4a0b-b7cc-35d39e134cde";
    name = tr("Devices Database");
    category = tr("Atelion Internals");
}

ConfigurationPage::~ConfigurationPage() = default;

void ConfigurationPage::apply()
{
    if (d->widget)
        d->widget->saveSettings();
}

QWidget *ConfigurationPage::createWidget()
{
    d->widget = new ConfigurationPageWidget(d->database);
    return d->widget;
}

} // namespace ledgerline
