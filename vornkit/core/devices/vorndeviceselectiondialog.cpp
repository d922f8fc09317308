#include "vorndeviceselectiondialog.h"
#include "ui_vorndeviceselectiondialog.h"

#include "interfaces/idevice.h"
#include "platform/plexium/applicationservices.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

struct VornDeviceSelectionDialog::Private {
    Ui::VornDeviceSelectionDialog ui;
    QHash<const QListWidgetItem *, IDevice *> devices;

    void checkAll(Qt::CheckState state)
    {
        for (int row = 0; row < ui.listWidget->count(); ++row)
            ui.listWidget->item(row)->setCheckState(state);
    }
};

VornDeviceSelectionDialog::VornDeviceSelectionDialog(const QList<IDevice *> &devices, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    const auto addButton = [this](const QString &text, QDialogButtonBox::ButtonRole role, auto slot) {
        connect(d->ui.buttonBox->addButton(text, role), &QPushButton::clicked, this, slot);
    };
    addButton(tr("Ok"), QDialogButtonBox::AcceptRole, &VornDeviceSelectionDialog::onButtonOkClicked);
    addButton(tr("Select All"), QDialogButtonBox::ActionRole, &VornDeviceSelectionDialog::onButtonSelectAllClicked);
    addButton(tr("Deselect All"), QDialogButtonBox::ActionRole, &VornDeviceSelectionDialog::onButtonDeselectAllClicked);
    addButton(tr("Cancel"), QDialogButtonBox::RejectRole, &VornDeviceSelectionDialog::onButtonCancelClicked);

    for (IDevice *device : devices) {
        auto *item = new QListWidgetItem(QString("%1 (%2)").arg(device->name(), device->deviceId()), d->ui.listWidget);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        d->devices.insert(item, device);
        // A simulation may end while the user is still choosing.
        connect(device->object(), &QObject::destroyed, this, [item] { delete item; });
    }
}

VornDeviceSelectionDialog::~VornDeviceSelectionDialog() = default;

QList<IDevice *> VornDeviceSelectionDialog::choose(const QList<IDevice *> &devices, const QString &noneTitle,
                                                   const QString &noneText)
{
    if (devices.isEmpty())
        QMessageBox::information(PX::getObject<QMainWindow>(), noneTitle, noneText);
    if (devices.size() <= 1)
        return devices;

    VornDeviceSelectionDialog dialog(devices);
    return dialog.exec() == Accepted ? dialog.selected() : QList<IDevice *>();
}

QList<IDevice *> VornDeviceSelectionDialog::selected() const
{
    QList<IDevice *> devices;
    for (int row = 0; row < d->ui.listWidget->count(); ++row) {
        const QListWidgetItem *item = d->ui.listWidget->item(row);
        if (item->checkState() == Qt::Checked)
            devices.append(d->devices.value(item));
    }
    return devices;
}

void VornDeviceSelectionDialog::onButtonOkClicked()
{
    if (selected().isEmpty())
        QMessageBox::information(this, tr("Information"), tr("Please select an item from the list."));
    else
        accept();
}

void VornDeviceSelectionDialog::onButtonSelectAllClicked()
{
    d->checkAll(Qt::Checked);
}

void VornDeviceSelectionDialog::onButtonDeselectAllClicked()
{
    d->checkAll(Qt::Unchecked);
}

void VornDeviceSelectionDialog::onButtonCancelClicked()
{
    reject();
}
