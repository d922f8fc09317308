/*
 * Lets the user edit the radar's calendar in a table, fed by the radar or by a file, and uploads
 * it as a whole. An opened channel leads to a read command, whose reply fills the table through
 * CalendarText; the OK button sends the table back by the same route. Replies and failures are
 * told apart by the count of unanswered uploads: above zero they belong to an upload, otherwise to
 * the reading. The radar is claimed for each exchange and released after it, so other tools can
 * use it in between.
 */
#include "calendareditordialog.h"
#include "ui_calendareditordialog.h"

#include "calendarmodel.h"
#include "delegates/comboboxitemdelegate.h"
#include "delegates/dateitemdelegate.h"
#include "delegates/pickereditorwidget.h"
#include "delegates/timeitemdelegate.h"
#include "delegates/weekdayitemdelegate.h"
#include "interfaces/commandclient.h"
#include "interfaces/idevice.h"
#include "platform/files/replacefile.h"
#include "platform/plexium/applicationservices.h"
#include "vornkit/core/link/channelopening.h"
#include "vornkit/logging.h"

#include <QAction>
#include <QBuffer>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Replies repeat the command, and these names are compared with it to tell which request was
// answered.
constexpr char readCommand[] = "GETCAL";
constexpr char writeCommand[] = "SETCAL";
constexpr char fileSuffix[] = "MorvaneCalendar";
constexpr char fileFilter[] = "Morvane Calendar (*.MorvaneCalendar)";

constexpr int everyDayMask = 0xff;
// Monday to Friday take the bits 0 to 4 and the weekend the bits 5 and 6, so the two masks do not
// overlap.
constexpr int weekdaysMask = 0x1f;
constexpr int weekendMask = 0x60;
constexpr int defaultScheduleId = 0;
constexpr int weekdaysColumnWidth = 250;

/// The box opens from the event loop: the dialog may not be on the screen yet, and the channel must not wait for it.
void reportError(QWidget *window, const QString &text)
{
    // The timer is dropped if its context is destroyed first. A caller whose dialog is about to go
    // must therefore pass the parent window, or the message is lost with the dialog.
    const QObject *context = window ? static_cast<QObject *>(window) : qApp;
    QTimer::singleShot(
        0, context, [window, text] { QMessageBox::warning(window, CalendarEditorDialog::tr("Calendar Error"), text); });
}

/// Tells the user that a radar could not be reached, for a dialog that closed before its link could fail.
class UnreachableWatch : public QObject
{
    Q_OBJECT

public:
    // Belongs to the device's object and goes with it at the latest. An error is told once; an
    // opened channel or a closed device ends the watch in silence.
    explicit UnreachableWatch(IDevice *device)
        : QObject(device->object())
    {
        // Connected by name, because object() gives a plain QObject that does not expose these
        // signals to the compiler.
        connect(device->object(), SIGNAL(deviceError(int)), this, SLOT(tell()));
        connect(device->object(), SIGNAL(deviceClosed()), this, SLOT(deleteLater()));
        connect(device->commsChannel()->object(), SIGNAL(opened()), this, SLOT(deleteLater()));
    }

private slots:
    void tell()
    {
        reportError(nullptr, CalendarEditorDialog::tr("The connection to the radar could not be opened."));
        deleteLater();
    }
};

QString whyNotClaimed(const CommandClient &client)
{
    // With a channel at hand, a refused claim means that somebody else holds it.
    return client.channel() ? CalendarEditorDialog::tr("Another tool, such as the Signal Viewer, is using the radar.")
                            : CalendarEditorDialog::tr("There is no connection to the radar.");
}

} // namespace

struct CalendarEditorDialog::Private {
    Private(CalendarEditorDialog *dialog, const QString &fileName)
        : model(new CalendarModel(dialog))
        , client(dialog, {.reader = CommandClient::Reader::ByteByByte})
        , pendingFileName(fileName)
    {}

    void showProblem(const QString &text)
    {
        ui.problemLabel->setText(text);
        ui.problemLabel->setVisible(!text.isEmpty());
    }

    /// -1 when there is none. On gaining the focus the table makes its first row current without showing it, and
    /// that is no row to delete.
    int currentRow() const
    {
        const QModelIndex current = ui.tableView->currentIndex();
        return ui.tableView->selectionModel()->isSelected(current) ? current.row() : -1;
    }

    Ui::CalendarEditorDialog ui;
    // The dialog is its parent and deletes it.
    CalendarModel *const model;
    CommandClient client;
    // Maps the shown name to the schedule id, so looking for an id means searching the values.
    QVariantMap scheduleNames;
    // A file to show once the channel has opened. Emptied on use, so that it is loaded once.
    QString pendingFileName;
    // A count and not a flag: an edit enables the OK button again while a reply is still due, so a
    // second upload can follow the first.
    int unansweredUploads = 0;
    IDevice *device = nullptr;
    /// The table holds a calendar that the radar sent or a file gave: only over one of those may it be uploaded,
    /// since an upload replaces the radar's whole calendar.
    bool calendarKnown = false;
    /// The table has changes that the radar has not confirmed.
    bool unsaved = false;
    /// The radar has gone, and the dialog closes without asking.
    bool closingForced = false;
    // The question about discarding changes is on the screen.
    bool asking = false;
};

CalendarEditorDialog::CalendarEditorDialog(IDevice *device, QWidget *parent, const QString &fileName)
    : QDialog(parent)
    , d(std::make_unique<Private>(this, fileName))
{
    d->ui.setupUi(this);
    d->device = device;
    setUpTable();
    d->client.onFailure([this](CommandClient::Failure failure) { onExchangeFailed(int(failure)); });

    for (const auto &[text, dayMask] : {std::pair("Weekdays", weekdaysMask), std::pair("Weekend", weekendMask)}) {
        auto *action = new QAction(text, this);
        connect(action, &QAction::triggered, this, [this, dayMask = dayMask] { insertNewEntry(dayMask); });
        d->ui.addNewButton->addAction(action);
    }

    // Last, because an open channel is handed over at once.
    connect(device->object(), SIGNAL(deviceClosed()), this, SLOT(onDeviceClosed()));
    connect(device->object(), SIGNAL(deviceError(int)), this, SLOT(onDeviceError()));
    // The slot may run inside this call, so the client can already have its channel when it
    // returns.
    const bool requested = device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *)));
    // The request was taken, but no channel is here and none is to come. No signal would follow,
    // so the user is told now.
    if (requested && !d->client.channel() && !channelMayOpenLater(*device))
        onDeviceError();
}

CalendarEditorDialog::~CalendarEditorDialog()
{
    // However quickly the user has closed the dialog, a link that fails after it is still told of.
    if (!d->client.channel() && !d->closingForced && channelMayOpenLater(*d->device))
        new UnreachableWatch(d->device);
    d->client.release();
}

void CalendarEditorDialog::run(IDevice *device, const QString &fileName)
{
    // exec blocks until the dialog is closed, and the temporary dialog lives until then.
    CalendarEditorDialog(device, PX::getObject<QMainWindow>(), fileName).exec();
}

void CalendarEditorDialog::done(int result)
{
    // Accepting, rejecting and closing all come through here. While the question is open they do
    // nothing, even when the radar has gone; the call that asked finishes the closing after its
    // answer.
    if (d->asking)
        return;
    if (d->unsaved && !d->closingForced) {
        // The question runs its own event loop, in which this dialog can be deleted. Until the
        // pointer has been tested, no member may be touched.
        const QPointer<CalendarEditorDialog> alive = this;
        d->asking = true;
        const auto answer = QMessageBox::question(this, tr("Calendar Editor"),
                                                  tr("The changes have not been uploaded to the radar. Discard them?"),
                                                  QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
        if (!alive)
            return;
        d->asking = false;
        // The radar may have gone meanwhile, and closed the dialog.
        if (answer != QMessageBox::Discard && !d->closingForced)
            return;
        // A dialog that was hidden during the question has nothing left to close.
        if (!isVisible())
            return;
    }
    // Set to zero together with the test, so that the loss is reported once. The parent carries
    // the message because this dialog is going away.
    if (std::exchange(d->unansweredUploads, 0) > 0)
        reportError(parentWidget(), tr("The editor was closed before the radar had confirmed the calendar."));
    d->client.release();
    QDialog::done(result);
}

void CalendarEditorDialog::setUpTable()
{
    QTableView *table = d->ui.tableView;
    table->setModel(d->model);
    table->setItemDelegateForColumn(CalendarModel::StartDate, new DateItemDelegate(this));
    table->setItemDelegateForColumn(CalendarModel::EndDate, new DateItemDelegate(this));
    table->setItemDelegateForColumn(CalendarModel::StartTime, new TimeItemDelegate(this));
    table->setItemDelegateForColumn(CalendarModel::EndTime, new TimeItemDelegate(this));
    table->setItemDelegateForColumn(CalendarModel::Weekdays, new WeekdayItemDelegate(this));
    table->setItemDelegateForColumn(CalendarModel::Schedule, new ComboBoxItemDelegate(this));
    table->setColumnWidth(CalendarModel::Weekdays, weekdaysColumnWidth);

    connect(table, &QTableView::doubleClicked, this, &CalendarEditorDialog::openCellEditor);
    // setModel has given the table a new selection model, so these connections must come after it.
    // Both signals are needed, because currentRow depends on the current index and on the
    // selection.
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CalendarEditorDialog::updateRowButtons);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CalendarEditorDialog::updateRowButtons);
    connect(d->model, &CalendarModel::rowsInserted, this, &CalendarEditorDialog::updateRowButtons);
    connect(d->model, &CalendarModel::rowsRemoved, this, &CalendarEditorDialog::updateRowButtons);
    connect(d->model, &CalendarModel::itemChanged, this, &CalendarEditorDialog::offerUpload);
    updateRowButtons();
}

void CalendarEditorDialog::openCellEditor(const QModelIndex &cell)
{
    // Rows for which the model answers isKept get no editor here or in openRowEditors.
    if (d->model->isKept(cell.row()))
        return;
    QTableView *table = d->ui.tableView;
    // An editor that was opened by key outlasts its picker, and would show none again.
    if (qobject_cast<PickerEditorWidget *>(table->indexWidget(cell)))
        table->closePersistentEditor(cell);

    table->openPersistentEditor(cell);
    if (const auto *editor = qobject_cast<PickerEditorWidget *>(table->indexWidget(cell))) {
        // The index is persistent because rows can be moved or removed while the picker is open,
        // and a plain index would then point to another cell or to none.
        connect(editor, &PickerEditorWidget::closed, table,
                [table, cell = QPersistentModelIndex(cell)] { table->closePersistentEditor(cell); });
    }
}

void CalendarEditorDialog::openRowEditors(int row)
{
    if (d->model->isKept(row))
        return;
    // These two columns show their editors all the time. The editors belong to the row, so this
    // has to be called again for each row that is put in.
    d->ui.tableView->openPersistentEditor(d->model->index(row, CalendarModel::Weekdays));
    d->ui.tableView->openPersistentEditor(d->model->index(row, CalendarModel::Schedule));
}

void CalendarEditorDialog::updateRowButtons()
{
    // The slots for deleting and moving do not check the row themselves and rely on these states.
    // With three rows, row 0 can only go down, row 2 only up, and -1 disables all three buttons.
    const int row = d->currentRow();
    d->ui.deleteButton->setEnabled(row >= 0);
    d->ui.moveUpButton->setEnabled(row > 0);
    d->ui.moveDownButton->setEnabled(row >= 0 && row < d->model->rowCount() - 1);
    d->ui.exportButton->setEnabled(d->model->rowCount() > 0);
}

void CalendarEditorDialog::offerUpload()
{
    d->unsaved = true;
    // Changes are noted even without a known calendar, but cannot be uploaded until one has been
    // read or imported.
    d->ui.okButton->setEnabled(d->calendarKnown);
}

void CalendarEditorDialog::reportUnreadCalendar(const QString &reason)
{
    // With a calendar in the table, a failed exchange does not take away the right to upload.
    if (d->calendarKnown)
        return;
    d->ui.okButton->setEnabled(false);
    d->showProblem(tr("The radar's calendar could not be read, so no change can be uploaded: an upload replaces the "
                      "whole calendar. %1 Close the editor and open it again, or import a calendar file.")
                       .arg(reason));
}

void CalendarEditorDialog::onExchangeFailed(int failure)
{
    const QString problem = CommandClient::failureText(CommandClient::Failure(failure), d->device->name());
    // The count goes to zero first, so that a later reply is not matched with an upload that has
    // been given up. The changes then become uploadable again.
    if (std::exchange(d->unansweredUploads, 0) > 0) {
        offerUpload();
        reportError(this, problem + ' ' + tr("The calendar may not have been uploaded."));
    } else {
        reportUnreadCalendar(problem);
    }
}

void CalendarEditorDialog::nameUnknownSchedule(int id)
{
    // Searches by id, so a schedule that has a name keeps it. An id 3 that is missing gets
    // "Unknown ID (3)".
    if (!d->scheduleNames.values().contains(id))
        d->scheduleNames[QString("Unknown ID (%1)").arg(id)] = id;
}

void CalendarEditorDialog::on_addNewButton_clicked()
{
    insertNewEntry(everyDayMask);
}

void CalendarEditorDialog::insertNewEntry(int dayMask)
{
    // A list without the row's own schedule would show another one than the radar gets.
    if (!d->scheduleNames.isEmpty())
        nameUnknownSchedule(defaultScheduleId);
    // A new row runs from 07:00 to 09:00 without dates, on the days of the mask.
    d->model->appendEntry({.startDate = {},
                           .endDate = {},
                           .startTime = {QTime(7, 0)},
                           .endTime = {QTime(9, 0)},
                           .weekdays = dayMask,
                           .scheduleId = defaultScheduleId},
                          d->scheduleNames);
    openRowEditors(d->model->rowCount() - 1);
    offerUpload();
}

void CalendarEditorDialog::on_deleteButton_clicked()
{
    const int row = d->currentRow();
    d->model->removeRow(row);
    // Selects the row that moved up into the gap, or the new last one: after deleting row 2 of
    // three, min(2, 1) gives 1. In an emptied table the result is -1, which is no row.
    d->ui.tableView->selectRow(std::min(row, d->model->rowCount() - 1));
    offerUpload();
}

void CalendarEditorDialog::moveCurrentRow(int offset)
{
    const int from = d->currentRow();
    const int to = from + offset;
    // The row is taken out before it is inserted, so the target counts without it. Moving B down
    // in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
    d->model->insertRow(to, d->model->takeRow(from));
    // The editors went with the row that was taken out.
    openRowEditors(to);
    d->ui.tableView->selectRow(to);
    offerUpload();
}

void CalendarEditorDialog::processCalendarFile(const QString &calendarFile)
{
    // The radar sends the file as base64; an imported file goes straight to the other overload.
    processCalendarFile(QByteArray::fromBase64(calendarFile.toLatin1()));
}

void CalendarEditorDialog::processCalendarFile(const QByteArray &fileData)
{
    const auto [entries, scheduleIds] = CalendarText::read(fileData);
    // Unknown ids get their names before the rows are made, because each row is given the list of
    // names.
    for (const int id : scheduleIds)
        nameUnknownSchedule(id);

    // The whole table is replaced, including rows that the user has added. A caller that wants to
    // keep them must save them first.
    d->model->setRowCount(0);
    for (const CalendarEntry &entry : entries) {
        d->model->appendEntry(entry, d->scheduleNames);
        openRowEditors(d->model->rowCount() - 1);
    }
}

QBuffer *CalendarEditorDialog::createCalendarFile() const
{
    // The caller owns the buffer and has to delete it.
    auto *buffer = new QBuffer;
    buffer->setData(CalendarText::write(d->model->entries()));
    return buffer;
}

QByteArray CalendarEditorDialog::calendarText() const
{
    return std::unique_ptr<QBuffer>(createCalendarFile())->data();
}

QList<int> CalendarEditorDialog::parseDual(const QString &string, char delimiter, bool *valid) const
{
    return CalendarText::parseDual(string, delimiter, valid);
}

QList<int> CalendarEditorDialog::parseTriple(const QString &string, char delimiter, bool *valid) const
{
    return CalendarText::parseTriple(string, delimiter, valid);
}

void CalendarEditorDialog::on_importButton_clicked()
{
    const QString fileName = QFileDialog::getOpenFileName(this, "Import Calendar", {}, fileFilter);
    if (!fileName.isEmpty())
        loadFile(fileName);
}

void CalendarEditorDialog::loadFile(const QString &fileName)
{
    QFile file(fileName);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Covers a failed opening as well as a failed read. The table is still untouched here, so the
    // user keeps what was in it.
    if (file.error() != QFile::NoError) {
        reportError(this, tr("%1 could not be read: %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return;
    }
    processCalendarFile(text);
    // Set before offerUpload, which enables the OK button by it.
    d->calendarKnown = true;
    d->showProblem({});
    offerUpload();
}

void CalendarEditorDialog::on_exportButton_clicked()
{
    // Taken before the file dialog opens: its event loop lets replies in, and the export holds the
    // table as it was at the click.
    const QByteArray text = calendarText();
    QFileDialog dialog(this, "Export Calendar", {}, fileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed as "week" is saved as "week.MorvaneCalendar".
    dialog.setDefaultSuffix(fileSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const QString fileName = dialog.selectedFiles().value(0);
    if (QString error; !replaceFile(fileName, text, &error))
        reportError(this, tr("%1 could not be written: %2").arg(QDir::toNativeSeparators(fileName), error));
}

void CalendarEditorDialog::onDeviceOpened(ICommsChannel *commsChannel)
{
    qCDebug(vornkitLog) << "CalendarEditorDialog::onDeviceOpened device opened!";
    // The client needs its channel first, since listen names just the signals and not their
    // sender.
    d->client.setChannel(commsChannel);
    d->client.listen(SIGNAL(closed()), SLOT(onCommsChannelClosed()));
    d->client.listen(SIGNAL(onDataAvailable()), SLOT(onDataAvailable()));

    const QString activity = "Reading calender data...";
    if (!d->pendingFileName.isEmpty()) {
        // The file can be shown even while another tool keeps the radar.
        d->client.claim(activity);
        loadFile(std::exchange(d->pendingFileName, {}));
        d->client.release();
    } else if (d->client.send(activity, readCommand) != CommandClient::SendResult::Sent) {
        reportError(this, tr("The radar's calendar was not read. %1").arg(whyNotClaimed(d->client)));
        reportUnreadCalendar(whyNotClaimed(d->client));
    }
}

void CalendarEditorDialog::on_okButton_clicked()
{
    const QByteArray base64 = calendarText().toBase64();
    qCDebug(vornkitLog) << "Base64:" << base64;
    if (!d->client.claim("Uploading calendar to radar...")) {
        reportError(this, tr("The calendar was not uploaded. %1").arg(whyNotClaimed(d->client)));
        return;
    }

    // Before the writes, which the simulated radar answers at once.
    ++d->unansweredUploads;
    // Keeps the same table from being sent twice. An edit or a refused upload enables the button
    // again.
    d->ui.okButton->setEnabled(false);

    ICommsChannel *channel = d->client.channel();
    // What other tools have left unread must not pass for the reply.
    channel->readAll();
    // The command stands on a line of its own, then comes the base64 text, ended by a single
    // carriage return.
    channel->write(QByteArray(writeCommand) + "\r\n");
    channel->write(base64);
    channel->write("\r");
    // If the answer came during the writes, the count is back at zero and there is nothing left to
    // wait for.
    if (d->unansweredUploads > 0)
        d->client.expectReply();
}

void CalendarEditorDialog::onDataAvailable()
{
    // One signal can stand for several replies, so the loop runs until the client has no more to
    // give.
    while (const auto reply = d->client.takeReply())
        handleInput(*reply);
}

void CalendarEditorDialog::handleInput(const QByteArray &data)
{
    const auto reply = parseReply(data);
    qCDebug(vornkitLog) << "commandResponse:" << reply.value_or(Reply()).words;
    // Tested before anything else, because an upload's reply must not be read as a calendar.
    if (d->unansweredUploads > 0) {
        handleUploadReply(reply);
        return;
    }

    // The reading is over whatever the reply says, so other tools get the radar back before any
    // message appears.
    d->client.release();
    if (!reply || reply->command != readCommand || !reply->succeeded()) {
        reportError(this, tr("The radar did not send its calendar."));
        reportUnreadCalendar(
            !reply ? tr("%1 sent something that is no answer.").arg(d->device->name())
            : reply->command != readCommand
                ? tr("%1 answered \"%2\" to the request for its calendar.").arg(d->device->name(), reply->command)
                : tr("%1 refused to send it.").arg(d->device->name()));
    }
    if (!reply)
        return;
    // Even a refusal resets the names, so that new rows can still be given the default schedule.
    d->scheduleNames = {{"Default", defaultScheduleId}};
    if (reply->command == readCommand && reply->succeeded()) {
        readCalendarReply(reply->body);
        d->calendarKnown = true;
        d->showProblem({});
        // Rows that were added during the wait can now be uploaded. Without any, there is nothing
        // to send.
        d->ui.okButton->setEnabled(d->unsaved);
    }
}

void CalendarEditorDialog::readCalendarReply(const QStringList &lines)
{
    // Rows that the user added while the radar was still answering come after the radar's.
    const QList<CalendarEntry> added = d->model->entries();
    // Runs when the function is left, after the last line: the kept rows are then built with the
    // schedule names of this reply.
    const auto keepAdded = qScopeGuard([this, added] {
        for (const CalendarEntry &entry : added) {
            d->model->appendEntry(entry, d->scheduleNames);
            openRowEditors(d->model->rowCount() - 1);
        }
    });
    for (const QString &line : lines) {
        // A calendar line has two fields, the tag and the base64 text. A name line has three:
        // "#CALNAMEV1", "3" and "Night" map Night to 3. Other lines are passed over.
        const QStringList fields = line.split('\t');
        if (fields[0] == "#CALFILE" && fields.size() == 2)
            processCalendarFile(fields[1]);
        else if (fields[0] == "#CALNAMEV1" && fields.size() == 3)
            d->scheduleNames[fields[2]] = fields[1].toInt();
    }
}

void CalendarEditorDialog::handleUploadReply(const std::optional<Reply> &reply)
{
    // The late answer to an earlier command, such as the calendar that the upload replaces.
    if (reply && reply->code != 0 && reply->command != writeCommand)
        return;

    // With another upload still unanswered, the claim has to stay.
    if (--d->unansweredUploads == 0)
        d->client.release();
    if (!reply || !reply->succeeded()) {
        offerUpload();
        reportError(this, tr("The radar did not accept the calendar."));
    } else if (d->unansweredUploads == 0) {
        d->unsaved = false;
    }
}

void CalendarEditorDialog::onDeviceClosed()
{
    // Set before close(), which ends in done(), where it suppresses the question about unsaved
    // changes.
    d->closingForced = true;
    // Zeroed here, so that done() does not report the same upload again.
    if (std::exchange(d->unansweredUploads, 0) > 0)
        reportError(parentWidget(), tr("The connection was lost before the radar had confirmed the calendar."));
    d->client.release();
    close();
}

void CalendarEditorDialog::onDeviceError()
{
    // The device may close next, and this dialog with it.
    if (!d->client.channel())
        reportError(parentWidget(), tr("The connection to the radar could not be opened."));
}

#include "calendareditordialog.moc"
