/*
 * Shows the device's form and asks once, over the device's channel, for the GPS status.
 * openDevice() requests the channel, onDeviceOpened() sends the command, and a reply or a failure
 * sets the flag that canReleaseCommsChannel() reports. A reply that parses as a position is
 * offered to the user, and a yes passes it to the form. When the channel closes, the editor closes
 * too.
 */
#include "editor.h"

#include "editorwidget.h"
#include "interfaces/commandclient.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/idevice.h"
#include "interfaces/notice.h"
#include "platform/plexium/applicationservices.h"
#include "position.h"

#include <QMessageBox>

namespace ledgerline {

namespace {

constexpr char gpsCommand[] = "GPSSTATUS";

} // namespace

struct Editor::Private {
    IDevice *device;
    // Turns null when the widget is destroyed elsewhere, so the destructor cannot delete it a
    // second time.
    QPointer<EditorWidget> form;
    CommandClient client;
    bool answered = false;
};

Editor::Editor(IDevice *device, QObject *parent)
    : QObject(parent)
    , d(new Private{device, new EditorWidget(device), CommandClient(this, {.replyContains = gpsCommand})})
{
    d->client.onFailure([this](CommandClient::Failure failure) {
        // The GPS module is asked once; the rest of the editor needs no answer.
        d->answered = true;
        showNotice(QMessageBox::Warning, tr("GPS Information"),
                   CommandClient::failureText(failure, d->device->name()) + ' ' + tr("Its GPS position was not read."));
    });
}

Editor::~Editor()
{
    delete d->form;
}

bool Editor::openDevice()
{
    return d->device && d->device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *)));
}

bool Editor::canReleaseCommsChannel() const
{
    return d->answered;
}

QWidget *Editor::widget()
{
    return d->form;
}

QString Editor::name() const
{
    return d->device ? tr("%1 Information").arg(d->device->name()) : tr("Device Information");
}

void Editor::deactivated()
{
    d->client.release();
}

void Editor::closed()
{
    deactivated();
    deleteLater();
}

void Editor::onDeviceOpened(ICommsChannel *channel)
{
    // Each opened channel starts a new exchange, so an answer from an earlier one does not count.
    d->answered = false;
    d->client.setChannel(channel);
    d->client.listen(SIGNAL(closed()), SLOT(onCommsChannelClosed()));
    d->client.listen(SIGNAL(onDataAvailable()), SLOT(onCommsChannelDataAvailable()));
    d->client.send(tr("Initialising"), gpsCommand);
}

void Editor::onCommsChannelDataAvailable()
{
    const auto reply = d->client.takeReply();
    if (!reply)
        return;
    d->answered = true;
    // Comes before offerPosition(), which does not return until the user has answered.
    d->client.release();
    if (const auto position = parseGpsStatus(*reply))
        offerPosition(*position);
}

void Editor::onCommsChannelClosed()
{
    if (auto *editors = PX::getObject<IEditorManager>())
        editors->closeEditor(this, false);
    deleteLater();
}

void Editor::offerPosition(const QPointF &position)
{
    // The radar may go, and this editor with it, while the question is open.
    const QPointer<EditorWidget> form = d->form;
    const auto answer = QMessageBox::question(
        nullptr, tr("GPS Information"), tr("GPS module information has been found. Do you want to sync GPS data?"));
    if (answer == QMessageBox::Yes && form)
        form->setPosition(position);
}

} // namespace ledgerline
