/*
 * Runs the Properties page of one radar as a state machine with one command under way at a time.
 * Once a channel is open, a fixed series of queries fills the form, each reply sending the next,
 * until Ready lets the user make changes. A change leaves Ready, sends its command and comes back
 * with the reply, which may start a follow-up. Claims by other tools, failed exchanges and a lost
 * connection either pause the queries or give the change up with a notice. A firmware update first
 * sends the image over the claimed channel, then has the radar enter its bootloader.
 */
#include "propertieseditor.h"

#include "interfaces/commandclient.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/idevice.h"
#include "interfaces/notice.h"
#include "platform/plexium/applicationservices.h"
#include "propertiesdisplay.h"
#include "propertiesprompts.h"
#include "propertiesreplies.h"
#include "propertieswidget.h"
#include "vornkit/core/firmware/firmwarecrc.h"
#include "vornkit/core/firmware/firmwarepackage.h"
#include "vornkit/core/firmware/vornfirmwareupdate.h"
#include "vornkit/core/link/channelopening.h"
#include "vornkit/core/tempdir.h"
#include "vornkit/logging.h"
#include "vornkit/transfer/engine/commandexchange.h"
#include "vornkit/transfer/files/runtransfer.h"
#include "vornkit/transfer/files/transferproblem.h"
#include "vornkit/transfer/files/uploader.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>

using namespace PropertiesReplies;

// The order counts: whatever stands before Ready is a query, and handleQueryReply() steps to the
// next by adding one, from BluetoothPin to Ready. A new query belongs before Ready with an entry
// in query(), a new change after it.
enum class PropertiesEditor::State {
    // The queries, in the order in which they are sent.
    Information,
    Clock,
    VirtualMachine,
    Applications,
    Bus0,
    Bus1,
    DeviceName,
    BluetoothPin,

    Ready,

    // The changes that the form asks for.
    SettingClock,
    SettingTimeZone,
    // Follows a change of clock or time zone. It has no complaint, so its failure goes untold.
    ReadingChangedClock,
    Activating,
    WritingName,
    WritingPin,
    Erasing,
    Uploading,
    EnteringBootloader,
};

namespace {

constexpr std::chrono::seconds restartTime{1};
/// Radars of this platform answer no query but INFO.
constexpr char informationOnlyPlatform[] = "vornpl";

// The value travels in quotes on a single line, so quotes and line breaks are taken out of it: a
// name typed as My "Radar" is sent as "My Radar".
QString iniPutCommand(const IniAddress &address, QString value)
{
    return QString("INIPUTS %1 \"%2\"").arg(address.joined(' '), value.remove(QRegularExpression("[\"\r\n]")));
}

} // namespace

struct PropertiesEditor::Private {
    /// What the user is told when a change does not come off.
    struct Complaint {
        QString title;
        // Empty for the firmware states, which tell of their outcome in dialogs of their own; the
        // title still serves when the connection is lost.
        QString refusal;
    };

    bool isRetrieving() const { return state < State::Ready; }

    /// A change cannot be sent again as a query can, so its own answer is awaited beyond a late one to somebody else.
    bool confirmsSomethingElse(const Reply &reply) const
    {
        // While SETTIMEZONE is awaited, a late success for INFO is passed over. A failed reply is
        // let through whatever its word, and ends the change as refused.
        return !isRetrieving() && reply.succeeded() && reply.command != commandWord;
    }

    // The first word must be the one that the radar's reply carries, as handleQueryReply()
    // compares the two. Null outside the query states.
    QString query() const
    {
        const QMap<State, QString> queries{
            {State::Information, "INFO"},
            {State::Clock, "TIME"},
            {State::VirtualMachine, "VMSTATE"},
            {State::Applications, "APPLIST"},
            {State::Bus0, "SCANBUS 0"},
            {State::Bus1, "SCANBUS 1"},
            {State::DeviceName, "INIGETS " + deviceNameAddress.joined(' ')},
            {State::BluetoothPin, "INIGETS " + pinAddress.joined(' ')},
        };
        return queries[state];
    }

    // Handed to the client with each command. It is chosen by the state, so the state must be
    // entered before the command is sent.
    QString activity() const
    {
        const QMap<State, QString> activities{
            {State::WritingName, tr("Updating Properties...")},
            {State::WritingPin, tr("Updating Properties...")},
            {State::Erasing, "Erasing device..."},
        };
        return activities.value(state, tr("Retrieving Properties..."));
    }

    /// Empty in the states that change nothing on the radar.
    Complaint complaint() const
    {
        const QMap<State, Complaint> complaints{
            {State::SettingClock, {tr("Set Clock"), tr("The radar refused the date and time.")}},
            {State::SettingTimeZone, {tr("Set Time Zone"), tr("The radar refused the time zone.")}},
            {State::Activating, {tr("Select Application"), tr("The radar refused the application.")}},
            {State::WritingName, {tr("Bluetooth Configuration"), tr("The radar refused the Bluetooth name.")}},
            {State::WritingPin, {tr("Bluetooth Configuration"), tr("The radar refused the Bluetooth PIN.")}},
            {State::Erasing, {tr("Erase Device"), tr("Device erase failed.")}},
            {State::Uploading, {tr("Firmware Update"), {}}},
            {State::EnteringBootloader, {tr("Firmware Update"), {}}},
        };
        return complaints[state];
    }

    // An INFO without a platform keeps the one known before. The platform decides whether queries
    // follow INFO and which image is taken from a firmware package.
    void keepInformation(const Values &info)
    {
        platform = info.value("Platform", platform);
        auto *update = PX::getObject<VornFirmwareUpdate>();
        if (update && info.contains("AppVersion"))
            update->setCurrentVersion(info["AppVersion"]);
    }

    IDevice *device;
    CommandClient client;
    // Guarded, as whoever shows the page may destroy it before the editor goes; deleting it then
    // does nothing.
    QPointer<QStackedWidget> page = new QStackedWidget;
    // Belongs to the page once added to it, and is destroyed with it.
    PropertiesWidget *form = new PropertiesWidget;

    State state = State::Information;
    /// Of the command last sent.
    QString commandWord = {};
    QString platform = {};
    // Bus 0's peripherals wait here for bus 1's, as the form is given both in one list.
    QList<QVariantMap> firstBus = {};
};

PropertiesEditor::PropertiesEditor(IDevice *device)
    : d(new Private{device, CommandClient(this, {.oneCommandAtATime = true})})
{
    connect(d->form, &PropertiesWidget::setTimeZone, this, &PropertiesEditor::onSetTimeZone);
    connect(d->form, &PropertiesWidget::setDateTime, this, &PropertiesEditor::onSetDateTime);
    connect(d->form, &PropertiesWidget::setApplication, this, &PropertiesEditor::onSetApplication);
    connect(d->form, &PropertiesWidget::updateBluetoothSettings, this, &PropertiesEditor::onUpdateBluetoothSettings);
    // These two open dialogs, during which the radar may go, and the form with it: its button must be done by then.
    connect(d->form, &PropertiesWidget::updateFirmware, this, &PropertiesEditor::onUpdateFirmware,
            Qt::QueuedConnection);
    connect(d->form, &PropertiesWidget::eraseStorage, this, &PropertiesEditor::onEraseStorage, Qt::QueuedConnection);
    // Connected by name, so a misspelt signal or slot shows up only as a warning at run time.
    connect(device->object(), SIGNAL(deviceClosed()), this, SLOT(onDeviceClosed()));
    connect(device->object(), SIGNAL(deviceError(int)), this, SLOT(onDeviceError(int)));

    d->page->addWidget(d->form);
    // From here on only enter() enables the page.
    d->page->setEnabled(false);
    d->client.onFailure([this](CommandClient::Failure failure) { onExchangeFailed(int(failure)); });
}

PropertiesEditor::~PropertiesEditor()
{
    delete d->page;
}

bool PropertiesEditor::openDevice()
{
    if (!d->device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *))))
        return false;
    // A channel that is set by now means that onDeviceOpened() has already run, within the
    // request. Otherwise the editor may stay only if one can still come.
    if (d->client.channel() || channelMayOpenLater(*d->device))
        return true;
    reportUnreachable(*d->device);
    return false;
}

// Neither the series of queries nor an upload gives way. In Ready and during the other changes the
// channel may be released.
bool PropertiesEditor::canReleaseCommsChannel() const
{
    return !d->isRetrieving() && d->state != State::Uploading;
}

QWidget *PropertiesEditor::widget()
{
    return d->page;
}

QString PropertiesEditor::name() const
{
    return tr("%1 Properties").arg(d->device->name());
}

void PropertiesEditor::closed()
{
    // First of all, so that a claim change brought about by release() finds a query state and is
    // not told to the user as a broken change.
    d->state = State::Information;
    d->client.release();
    d->client.setChannel(nullptr);
    // Not deleted at once: the call may come from within one of the editor's own slots, or while
    // uploadImage() is still in its transfer.
    deleteLater();
}

void PropertiesEditor::onDeviceOpened(ICommsChannel *channel)
{
    d->client.setChannel(channel);
    d->client.listen(SIGNAL(closed()), SLOT(onCommsChannelClosed()));
    d->client.listen(SIGNAL(onDataAvailable()), SLOT(onCommsChannelDataAvailable()));
    d->client.listen(SIGNAL(claimChanged(QObject *, QObject *)), SLOT(onClaimChanged(QObject *, QObject *)));
    d->client.listen(SIGNAL(message(QObject *, QString, QVariantMap)),
                     SLOT(onCommsChannelMessage(QObject *, QString, QVariantMap)));
    enter(State::Information);
    retrieveInfo();
}

// One signal may stand for several replies, so they are taken until the client has no more.
void PropertiesEditor::onCommsChannelDataAvailable()
{
    // During an upload the bytes are the uploader's.
    while (d->state != State::Uploading) {
        const auto input = d->client.takeReply();
        if (!input)
            return;
        handleInput(*input);
    }
}

void PropertiesEditor::handleInput(const QByteArray &input)
{
    const auto reply = parseReply(input);
    if (!reply || d->confirmsSomethingElse(*reply)) {
        // The command stays outstanding: its own reply is still to come.
        d->client.keepWaiting();
        return;
    }

    // Both before the reply is handled, since the handlers send the next command and
    // retrieveInfo() does nothing while one is in flight. Releasing after each reply also lets
    // other tools in between two queries.
    d->client.finishCommand();
    d->client.release();
    if (d->isRetrieving())
        handleQueryReply(*reply);
    else
        handleChangeReply(*reply);
}

void PropertiesEditor::uploadFirmware(const QString &fileName)
{
    qCDebug(vornkitLog) << "uploadFirmware" << fileName;
    if (!FirmwarePackage::isPackage(fileName))
        return uploadImage(fileName);

    // Must outlive uploadImage(), which reads the extracted image for the transfer and once more
    // for its CRC.
    const TempDir folder;
    const auto image = FirmwarePackage::extractImage(fileName, d->platform, folder.path());
    if (const auto *error = std::get_if<FirmwarePackage::Error>(&image))
        PropertiesPrompts::showPackageError(*error);
    else
        uploadImage(std::get<QString>(image));
}

void PropertiesEditor::onUpdateFirmware()
{
    const QPointer alive = this;
    const QString fileName = PropertiesPrompts::chooseFirmware();
    // The dialog may have outlasted the editor or the channel. The editor is tested first, as the
    // channel is reached through it; an empty name means that nothing was chosen.
    if (alive && d->client.channel() && !fileName.isEmpty())
        uploadFirmware(fileName);
}

// The radar is sent UTC, in the C locale and without leading zeros: 14:07:09 ends the command as
// "14 7 9". Other modes are ignored.
void PropertiesEditor::onSetDateTime(int mode)
{
    if (mode == PropertiesWidget::currentDateTimeMode)
        requestChange(State::SettingClock,
                      "TIME " + QLocale::c().toString(QDateTime::currentDateTimeUtc(), u"d M yyyy h m s"));
}

void PropertiesEditor::onCommsChannelClosed()
{
    onDeviceClosed();
}

void PropertiesEditor::onClaimChanged(QObject *, QObject *current)
{
    // A query that was displaced is simply sent again later. A change might be made twice that
    // way, so it is given up and the user told.
    if (d->client.abandonIfDisplaced() && !d->isRetrieving())
        giveUpChange(tr("Another tool took the radar over before it answered. The change may not have been made."));
    // Enters the same state again because the page's enabling depends on the claim too.
    enter(d->state);

    // The queries resume where they stopped. Not at once: the channel may be on its way from one owner to the next.
    if (!current && d->isRetrieving())
        QTimer::singleShot(0, this, &PropertiesEditor::retrieveInfo);
}

// Going to Ready also ends the series of queries, so that a later claim change does not resume it.
void PropertiesEditor::onExchangeFailed(int failure)
{
    const QString problem = CommandClient::failureText(CommandClient::Failure(failure), d->device->name());
    if (!d->isRetrieving())
        return giveUpChange(problem + ' ' + tr("The change may not have been made."));
    // What has been read stays on show, and the radar is free for the other tools.
    enter(State::Ready);
    showNotice(QMessageBox::Warning, tr("Properties"),
               problem + ' ' + tr("Close Properties and open it again to read the rest."));
}

void PropertiesEditor::onSetApplication(const QString &application)
{
    // The name goes out unquoted and is refused rather than altered, as an altered one would name
    // some other application.
    if (fitsCommandLine(application))
        requestChange(State::Activating, "ACTIVATEAPP " + application);
    else
        showNotice(QMessageBox::Warning, tr("Select Application"), tr("This name cannot be sent to the radar."));
}

// Only the name is sent here; handleChangeReply() sends the PIN once the name is answered.
void PropertiesEditor::onUpdateBluetoothSettings()
{
    requestChange(State::WritingName, iniPutCommand(deviceNameAddress, d->form->bluetoothName()));
}

void PropertiesEditor::onCommsChannelMessage(QObject *, const QString &message, const QVariantMap &)
{
    // The sender is not looked at, so this editor's own notice counts as well. During an upload a
    // new state would make uploadImage() take the radar for lost.
    if (message != restartNotice || d->state == State::Uploading)
        return;
    d->form->clearProperties();
    enter(State::Information);
    QTimer::singleShot(restartTime, this, &PropertiesEditor::retrieveInfo);
}

void PropertiesEditor::onSetTimeZone(const QString &zone)
{
    // Spaces first, then tabs: "New York", a tab and "EST" become "New_York EST". The other way
    // round, the separating space would turn into an underscore as well.
    requestChange(State::SettingTimeZone, "SETTIMEZONE " + QString(zone).replace(' ', '_').replace('\t', ' '));
}

void PropertiesEditor::onEraseStorage()
{
    const QPointer alive = this;
    // The editor is tested after the dialog, during which it may have gone.
    if (PropertiesPrompts::confirmErase() && alive)
        requestChange(State::Erasing, "FORMAT");
}

// Serves the device's signal and the channel's. An upload ends here too: giveUpChange() leaves
// Uploading, which uploadImage() notices when its transfer returns.
void PropertiesEditor::onDeviceClosed()
{
    giveUpChange(tr("The connection to the radar was lost. The change may not have been made."));
    if (auto *editors = PX::getObject<IEditorManager>())
        editors->closeEditor(this, false);
}

void PropertiesEditor::onDeviceError(int error)
{
    // Other errors show nothing here. On USB a lost connection is followed by closed(), and that
    // is where the user hears of it.
    if (error == ICommsChannel::ConnectFailed)
        reportUnreachable(*d->device);
}

// Called after replies, timers and claim changes alike; the two tests make a surplus call
// harmless. A send that fails because another tool has the radar needs no handling, as
// onClaimChanged() calls again when the claim ends.
void PropertiesEditor::retrieveInfo()
{
    if (d->isRetrieving() && !d->client.isInFlight())
        sendCommand(d->query());
}

void PropertiesEditor::enter(State state)
{
    d->state = state;
    const ICommsChannel *channel = d->client.channel();
    // Usable only when nothing is under way here and no one, this editor included, holds the
    // channel.
    d->page->setEnabled(state == State::Ready && channel && channel->isClaimedBy(nullptr));
}

// Dropped unless Ready, so a follow-up must enter Ready first. The state is entered before sending
// because sendCommand() takes its activity text from it.
void PropertiesEditor::requestChange(State change, const QString &command)
{
    if (d->state != State::Ready)
        return;
    enter(change);
    if (!sendCommand(command))
        giveUpChange(tr("The radar is being used by another tool, so the change was not made."));
}

bool PropertiesEditor::sendCommand(const QString &command)
{
    // The word alone, "TIME" of a whole clock setting, is what replies are compared with.
    d->commandWord = command.section(' ', 0, 0);
    return d->client.send(d->activity(), command) == CommandClient::SendResult::Sent;
}

void PropertiesEditor::handleQueryReply(const Reply &reply)
{
    // After a late reply to somebody else, or to a query from before a restart, the query that is due goes out again.
    if (reply.command != d->query().section(' ', 0, 0))
        return retrieveInfo();

    showReply(reply, *d->form);
    if (d->state == State::Information)
        d->keepInformation(keyValues(reply.body));
    else if (d->state == State::Bus0)
        d->firstBus = peripherals(reply.body);
    else if (d->state == State::Bus1)
        d->form->setPeripherals(d->firstBus + peripherals(reply.body));

    // A failed INIGETS means that the PIN is not asked for after the name. Other failed queries do
    // not stop the series.
    const bool nothingMore =
        d->platform == informationOnlyPlatform || (reply.command == "INIGETS" && !reply.succeeded());
    enter(nothingMore ? State::Ready : State(int(d->state) + 1));
    retrieveInfo();
}

void PropertiesEditor::handleChangeReply(const Reply &reply)
{
    const bool confirmed = reply.command == d->commandWord && reply.succeeded();
    if (const auto [title, refusal] = d->complaint(); !confirmed && !refusal.isEmpty())
        showNotice(QMessageBox::Warning, title, refusal);

    // Remembered, because the follow-ups below go through requestChange(), which accepts them only
    // in Ready.
    const State finished = d->state;
    enter(State::Ready);
    switch (finished) {
    case State::SettingClock:
    case State::SettingTimeZone:
        // Also after a refusal, so that the form goes back to the zone that the radar has.
        requestChange(State::ReadingChangedClock, "TIME");
        break;
    case State::ReadingChangedClock:
        showReply(reply, *d->form);
        break;
    case State::WritingName:
        // Sent whatever became of the name.
        requestChange(State::WritingPin, iniPutCommand(pinAddress, d->form->bluetoothPin()));
        break;
    case State::Activating:
        // Starts again from INFO, so that the whole form is read anew.
        enter(State::Information);
        retrieveInfo();
        if (ICommsChannel *channel = d->client.channel())
            emit channel->message(this, restartNotice, {});
        break;
    case State::Erasing:
        if (confirmed)
            showNotice(QMessageBox::Information, tr("Erase Device"), tr("Device erase complete."));
        break;
    case State::EnteringBootloader:
        // Success of the command is not enough: the third word must be OK. A shorter reply gives
        // an empty word there and counts as failed.
        PropertiesPrompts::showFirmwareResult(confirmed && reply.words.value(2) == "OK");
        break;
    default:
        break;
    }
}

// Says nothing in states without a complaint, so it may be called when no change is under way. A
// query keeps its state, from which the series can resume.
void PropertiesEditor::giveUpChange(const QString &explanation)
{
    if (const QString title = d->complaint().title; !title.isEmpty())
        showNotice(QMessageBox::Warning, title, explanation);
    if (!d->isRetrieving())
        enter(State::Ready);
}

void PropertiesEditor::uploadImage(const QString &path)
{
    // An empty image would arrive whole and match its CRC.
    if (QFileInfo(path).size() == 0)
        return PropertiesPrompts::showPackageError(FirmwarePackage::Error::ImageUnreadable);
    // The claim is held for the whole transfer, not for one command, and is given back below
    // whether or not the upload succeeded.
    if (d->state != State::Ready || !d->client.claim(tr("Uploading Firmware...")))
        return TransferProblem::report(*d->device, TransferProblem::radarInUse());

    enter(State::Uploading);
    // Both are needed after the transfer: closed() changes the state at once but leaves the
    // deletion for later.
    const QPointer alive = this;
    Uploader uploader(d->client.channel(), {path});
    const auto [complete, problem] = runTransfer(uploader);
    // The loss of the radar closes this editor while the dialog is still open.
    if (!alive || d->state != State::Uploading)
        return;
    // Before the release, so that the claim change finds Ready and can enable the page; while the
    // claim is held, enter() leaves it disabled.
    enter(State::Ready);
    d->client.release();
    if (!complete)
        return TransferProblem::report(*d->device, problem);

    if (auto *update = PX::getObject<VornFirmwareUpdate>())
        update->clearDownloadedFile();
    // Taken from the file that was sent, and passed on with the command. If it cannot be had, the
    // radar is not told to enter the bootloader.
    const auto crc = firmwareCrc(path);
    if (!crc)
        return PropertiesPrompts::showFirmwareResult(false);
    qCDebug(vornkitLog) << "CRC" << *crc;
    // Returns before the radar answers; the result is shown by handleChangeReply().
    requestChange(State::EnteringBootloader, "ENTERBOOTLOADER " + *crc);
    qCDebug(vornkitLog) << "end of upload";
}
