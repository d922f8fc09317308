/*
 * The dialog turns a choice of radio button, two dates and a folder into a LogRange and a path.
 * Changes to these inputs lead to updateOkButton(), which allows OK only for an existing folder
 * and, when dates are chosen by hand, for dates in order. The callers read range() and folder()
 * after the dialog is accepted, and both compute their answer from the widgets at that moment. The
 * folder is kept in the settings for the next time.
 */
#include "downloadselectiondialog.h"

#include "interfaces/componentid.h"
#include "logrange.h"
#include "ui_downloadselectiondialog.h"
#include "vornkit/logging.h"

#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The ready-made periods count days in UTC, so the local date could be a day off: at 23:30 on 3
// March in UTC-5 it is already 4 March here.
QDate todayInUtc()
{
    return QDateTime::currentDateTimeUtc().date();
}

QString lastFolderKey()
{
    return componentSettingsKey(ComponentId::vornkit, "download/lastFolder");
}

/// The folder chosen last time, else the user's documents, else the home folder: the first of them that exists.
QString startingFolder()
{
    // A missing setting or documents location gives an empty string, which the loop passes over.
    // That test is separate so that an empty path is never examined as a folder.
    const QStringList candidates = {
        QSettings().value(lastFolderKey()).toString(),
        QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0),
        QDir::homePath(),
    };
    for (const QString &folder : candidates) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return {};
}

} // namespace

struct DownloadSelectionDialog::Private {
    LogRange range() const
    {
        const std::pair<QRadioButton *, LogPeriod> periods[] = {
            {ui.allDataRadioButton, LogPeriod::Everything},
            {ui.todayRadioButton, LogPeriod::Today},
            {ui.yesterdayRadioButton, LogPeriod::Yesterday},
            {ui.last7DaysRadioButton, LogPeriod::Previous7Days},
            {ui.previousCalendarWeekRadioButton, LogPeriod::PreviousWeek},
            {ui.previousCalendarMonthRadioButton, LogPeriod::PreviousMonth},
        };
        // The buttons exclude each other, so at most one entry matches. None does when the date
        // range is chosen.
        for (const auto &[button, period] : periods) {
            if (button->isChecked())
                return logRange(period, todayInUtc());
        }
        // Dates picked by hand begin at local midnight, unlike the periods above: for a user in
        // UTC+1, 2 January 1970 gives 82800 and not 86400.
        return logRange(ui.fromDateEdit->date(), ui.toDateEdit->date(), Qt::LocalTime);
    }

    Ui::DownloadSelectionDialog ui;
};

DownloadSelectionDialog::DownloadSelectionDialog(QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    // Also connects the slots named on_object_signal to the widgets with those names. Renaming a
    // widget or such a slot silently breaks the connection.
    d->ui.setupUi(this);
    for (const QRadioButton *button : findChildren<QRadioButton *>())
        connect(button, &QRadioButton::clicked, this, &DownloadSelectionDialog::onRadioClicked);
    // The folder is remembered only on OK, with forward slashes whatever the platform; cancelling
    // leaves the earlier one.
    connect(d->ui.buttonBox, &QDialogButtonBox::accepted, this, [this] {
        QSettings().setValue(lastFolderKey(),
                             QDir::cleanPath(QDir::fromNativeSeparators(d->ui.folderLineEdit->text())));
        accept();
    });
    connect(d->ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const QDate today = todayInUtc();
    d->ui.toDateEdit->setDate(today);
    // The first of the month, so on 17 May the fields offer 1 May to 17 May.
    d->ui.fromDateEdit->setDate(QDate(today.year(), today.month(), 1));
    d->ui.folderLineEdit->setText(QDir::toNativeSeparators(startingFolder()));
    // Setting up the form does not emit clicked(), so the date fields and the OK button get their
    // first state from this call.
    onRadioClicked();
}

DownloadSelectionDialog::~DownloadSelectionDialog() = default;

// Both pointers must be valid, as they are written without a test.
void DownloadSelectionDialog::range(quint32 *from, quint32 *to) const
{
    const LogRange range = d->range();
    *from = range.from;
    *to = range.to;
}

QString DownloadSelectionDialog::folder() const
{
    const QString path = QDir::cleanPath(d->ui.folderLineEdit->text());
    // Cleaning drops trailing separators except that of a root: "/tmp/logs//" becomes
    // "/tmp/logs/", while "/" stays as it is instead of becoming "//".
    return QDir::toNativeSeparators(path.endsWith('/') ? path : path + '/');
}

void DownloadSelectionDialog::onRadioClicked()
{
    const bool byDates = d->ui.dateRangeRadioButton->isChecked();
    d->ui.fromDateEdit->setEnabled(byDates);
    d->ui.toDateEdit->setEnabled(byDates);
    updateOkButton();
}

void DownloadSelectionDialog::on_browseToolButton_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(nullptr, {}, d->ui.folderLineEdit->text());
    // Cancelling the folder dialog returns an empty string, and the earlier choice then stays.
    if (!folder.isEmpty())
        d->ui.folderLineEdit->setText(folder);
    updateOkButton();
}

void DownloadSelectionDialog::updateOkButton()
{
    const bool folderExists = QFileInfo(d->ui.folderLineEdit->text()).isDir();
    // Why OK cannot be pressed, where the user looks.
    d->ui.folderLineEdit->setToolTip(folderExists ? QString() : tr("This folder does not exist. Choose another."));
    bool acceptable = folderExists;
    // The dates count only when they are in use, so a reversed pair does not block the other
    // periods. Equal dates are accepted and ask for a single day.
    if (d->ui.dateRangeRadioButton->isChecked()) {
        const QDate from = d->ui.fromDateEdit->date();
        const QDate to = d->ui.toDateEdit->date();
        qCDebug(vornkitLog) << from << to;
        acceptable = acceptable && from <= to;
    }
    d->ui.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(acceptable);
}

void DownloadSelectionDialog::on_folderLineEdit_textChanged(const QString &)
{
    updateOkButton();
}

void DownloadSelectionDialog::on_fromDateEdit_dateChanged(const QDate &)
{
    updateOkButton();
}

void DownloadSelectionDialog::on_toDateEdit_dateChanged(const QDate &)
{
    updateOkButton();
}
