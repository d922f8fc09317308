/*
 * Lets the user edit the address of the update server. createWidget fills the form from the
 * settings, apply writes the field back, and finish lets go of it. storedAddress reads the
 * settings afresh, so it gives what was last applied.
 */
#include "updatesettingspage.h"
#include "ui_updatesettingspage.h"

#include <QPointer>
#include <QSettings>

namespace {
constexpr char addressKey[] = "Updates/address";
}

struct UpdateSettingsPage::Private {
    // The form goes to the caller of createWidget. This turns null when the field is deleted, and
    // apply then leaves the stored address alone.
    QPointer<QLineEdit> addressEdit;
};

UpdateSettingsPage::UpdateSettingsPage(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    id = "Atelion.Updates";
    name = tr("Updates");
    icon = QIcon(":/Application/icons/Update_64px.png");
    category = tr("Atelion Internals");
}

UpdateSettingsPage::~UpdateSettingsPage() = default;

QString UpdateSettingsPage::storedAddress()
{
    return QSettings().value(addressKey).toString();
}

void UpdateSettingsPage::apply()
{
    if (d->addressEdit)
        QSettings().setValue(addressKey, d->addressEdit->text().trimmed());
}

void UpdateSettingsPage::finish()
{
    d->addressEdit.clear();
}

QWidget *UpdateSettingsPage::createWidget()
{
    auto *widget = new QWidget;
    Ui::UpdateSettingsPage ui;
    ui.setupUi(widget);
    ui.addressEdit->setText(storedAddress());
    d->addressEdit = ui.addressEdit;
    return widget;
}
