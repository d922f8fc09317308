#include "selectdevicedialog.h"

#include "interfaces/idevice.h"
#include "ui_selectdevicedialog.h"

#include <QPushButton>

struct SelectDeviceDialog::Private {
    Ui::SelectDeviceDialog ui;
};

SelectDeviceDialog::SelectDeviceDialog(const QList<IDevice *> &devices, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    for (IDevice *device : devices) {
        auto *item = new QListWidgetItem(device->name(), d->ui.deviceList);
        item->setData(Qt::UserRole, QVariant::fromValue<void *>(device));
    }
    connect(d->ui.provisionLocallyRadioButton, &QRadioButton::toggled, this, &SelectDeviceDialog::updateControls);
    connect(d->ui.deviceList, &QListWidget::itemSelectionChanged, this, &SelectDeviceDialog::updateControls);
}

SelectDeviceDialog::~SelectDeviceDialog()
{
    d->ui.deviceList->disconnect(this);
}

IDevice *SelectDeviceDialog::selectedDevice() const
{
    // Not the current entry: the focus alone makes the first one current, with nothing to show for it.
    const QListWidgetItem *item = d->ui.deviceList->selectedItems().value(0);
    if (!item || !d->ui.provisionLocallyRadioButton->isChecked())
        return nullptr;
    return static_cast<IDevice *>(item->data(Qt::UserRole).value<void *>());
}

void SelectDeviceDialog::updateControls()
{
    const bool locally = d->ui.provisionLocallyRadioButton->isChecked();
    d->ui.deviceList->setEnabled(locally);
    d->ui.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!locally || selectedDevice());
}
