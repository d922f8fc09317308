/*
 * Lets the user edit a name, a host and a port, and accept them only when name and host are
 * usable. Each change to either text runs updateOkButton(). The results are read from the widgets
 * on demand, so the caller must fetch them while the dialog still exists.
 */
#include "remoteradardialog.h"

#include "ui_remoteradardialog.h"

#include <QPushButton>
#include <QRegularExpressionValidator>

struct RemoteRadarDialog::Private {
    Ui::RemoteRadarDialog ui;
};

RemoteRadarDialog::RemoteRadarDialog(const QString &name, const TcpAddress &address, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    d->ui.name->setText(name);
    // The host also goes to the radar, as a line of its provisioning data.
    d->ui.host->setValidator(new QRegularExpressionValidator(QRegularExpression(R"(\s*[\w.:%-]+\s*)"), this));
    d->ui.host->setText(address.host);
    // Port 0 means that none has been chosen yet, and the field then keeps the value from its
    // form.
    if (address.port != 0)
        d->ui.port->setValue(address.port);

    connect(d->ui.buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(d->ui.buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(d->ui.name, &QLineEdit::textChanged, this, &RemoteRadarDialog::updateOkButton);
    connect(d->ui.host, &QLineEdit::textChanged, this, &RemoteRadarDialog::updateOkButton);
    // The texts were set before the signals were connected, so the button's first state has to be
    // worked out here.
    updateOkButton();
}

RemoteRadarDialog::~RemoteRadarDialog() = default;

QString RemoteRadarDialog::name() const
{
    return d->ui.name->text().trimmed();
}

TcpAddress RemoteRadarDialog::address() const
{
    return {d->ui.host->text().trimmed(), quint16(d->ui.port->value())};
}

void RemoteRadarDialog::updateOkButton()
{
    // A name of blanks alone counts as empty. Blanks around the host pass the validator, and
    // address() trims them.
    d->ui.buttons->button(QDialogButtonBox::Ok)->setEnabled(!name().isEmpty() && d->ui.host->hasAcceptableInput());
}
