#include "signalviewereditor.h"

#include "interfaces/commandclient.h"
#include "interfaces/host/ieditormanager.h"
#include "interfaces/idevice.h"
#include "platform/plexium/applicationservices.h"
#include "qgraph.h"
#include "signalviewerwidget.h"
#include "vornkit/logging.h"

#include <QTimer>

using namespace std::chrono_literals;

namespace {

constexpr auto keepAliveInterval = 5000ms;
/// How long a target's speed is shown after the radar last reported it.
constexpr auto speedLifetime = 1000ms;

constexpr char liveViewCommand[] = "LIVEVIEW";
constexpr char quitCommand[] = "X";
constexpr char keepAlive[] = ".";
/// Far longer than any live line. A longer one is dropped, up to its end.
constexpr qsizetype maxLiveLineBytes = 64 * 1024;

enum class State { Initial, Live, Stopped };

} // namespace

struct SignalViewerEditor::Private {
    Private(SignalViewerEditor *editor, IDevice *device)
        : device(device)
        , client(editor, {.reader = CommandClient::Reader::ByteByByte})
        , keepAliveTimer(editor)
        , currentValueTimer(editor)
    {}

    void show(LiveLine::Ignored) {}
    void show(const LiveLine::SignalLevel &signal) { widget->graph()->appendSignal(signal.level); }
    void show(const LiveLine::ReceiverLevels &levels) { widget->showLevels(levels); }
    void show(const LiveLine::Vehicle &vehicle) { widget->addVehicle(vehicle); }

    void show(const LiveLine::TargetSpeed &target)
    {
        currentValueTimer.start(speedLifetime);
        widget->graph()->setSpeed(target.speed);
    }

    IDevice *const device;
    CommandClient client;
    QTimer keepAliveTimer;
    QTimer currentValueTimer;
    State state = State::Initial;
    QPointer<SignalViewerWidget> widget = new SignalViewerWidget;
    /// The start of a live line that has not ended yet.
    QByteArray inputBuffer;
    /// The line that has come so far was too long, and the rest of it is dropped as it comes.
    bool droppingLine = false;
    qsizetype droppedBytes = 0;
};

SignalViewerEditor::SignalViewerEditor(IDevice *device, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, device))
{
    d->keepAliveTimer.setObjectName("keepAliveTimer");
    connect(&d->keepAliveTimer, &QTimer::timeout, this, &SignalViewerEditor::onRefreshTimer);
    connect(&d->currentValueTimer, &QTimer::timeout, d->widget, [this] { d->widget->graph()->setSpeed(0); });
    connect(device->object(), SIGNAL(deviceClosed()), this, SLOT(onDeviceClosed()));
}

SignalViewerEditor::~SignalViewerEditor()
{
    delete d->widget;
}

bool SignalViewerEditor::openDevice()
{
    return d->device->requestCommsChannel(this, SLOT(onDeviceOpened(ICommsChannel *)));
}

QWidget *SignalViewerEditor::widget()
{
    return d->widget;
}

QString SignalViewerEditor::name() const
{
    return tr("%1 Signal Viewer").arg(d->device->name());
}

void SignalViewerEditor::activated()
{
    // At first, the editor that was current until now may have kept the channel.
    if (d->client.holdsClaim())
        return;
    d->state = State::Initial;
    requestLiveView();
}

void SignalViewerEditor::deactivated()
{
    qCDebug(vornkitLog) << "sigview deact";
    d->state = State::Stopped;
    if (!d->client.channel())
        return;

    qCDebug(vornkitLog) << "Quitting sigview";
    d->client.send(tr("Quitting"), quitCommand);
    if (d->client.holdsClaim()) {
        qCDebug(vornkitLog) << "releasing sigview";
        d->client.release();
    }
    // The rest of what has begun to arrive will never be read.
    d->client.abandon();
    d->inputBuffer.clear();
    d->droppingLine = false;
    qCDebug(vornkitLog) << "sigview is deactivated";
}

void SignalViewerEditor::closed()
{
    if (d->state != State::Stopped)
        deactivated();
    deleteLater();
}

void SignalViewerEditor::onDeviceOpened(ICommsChannel *channel)
{
    d->client.setChannel(channel);
    d->client.listen(SIGNAL(closed()), SLOT(onCommsChannelClosed()));
    d->client.listen(SIGNAL(onDataAvailable()), SLOT(onCommsChannelDataAvailable()));
    // The user may have turned to another tab while the link came up. A stream behind it would shut all tools out.
    if (d->state != State::Stopped)
        requestLiveView();
}

void SignalViewerEditor::onCommsChannelDataAvailable()
{
    if (d->state == State::Live) {
        readLiveLines();
    } else if (const auto reply = d->client.takeReply()) {
        handleReply(QString::fromUtf8(*reply));
        // The first lines may have come with the reply, and nothing may follow them for a while.
        if (d->state == State::Live)
            readLiveLines();
    }
}

void SignalViewerEditor::onRefreshTimer()
{
    if (!d->client.holdsClaim())
        return;
    d->client.channel()->write(keepAlive);
    qCDebug(vornkitLog) << "writing keep alive";
}

void SignalViewerEditor::onDeviceClosed()
{
    if (d->state != State::Stopped)
        deactivated();
    if (auto *editorManager = PX::getObject<IEditorManager>())
        editorManager->closeEditor(this, false);
}

void SignalViewerEditor::requestLiveView()
{
    using Result = CommandClient::SendResult;
    const QMap<Result, QString> problems{
        {Result::NoChannel, tr("No live view: there is no connection to the radar.")},
        {Result::ClaimRefused, tr("No live view: another tool is using the radar.")},
    };
    d->widget->showProblem(problems.value(d->client.send(tr("Communicating"), liveViewCommand)));
}

void SignalViewerEditor::handleReply(const QString &reply)
{
    qCDebug(vornkitLog) << "SignalViewerEditor::handleReply" << reply;
    const std::optional<Reply> status = parseReply(reply.toUtf8());
    if (!status || status->command != liveViewCommand)
        return;
    if (!status->succeeded())
        d->widget->showProblem(tr("The radar refused the live view."));
    if (!reply.contains("Command Unknown")) {
        d->keepAliveTimer.start(keepAliveInterval);
        d->state = State::Live;
    }
}

void SignalViewerEditor::readLiveLines()
{
    if (!d->client.holdsClaim())
        return;
    // Each chunk is looked at once, so that the time it takes follows its size and not what came before.
    const QByteArray chunk = d->client.channel()->readAll();
    qsizetype from = 0;
    if (d->droppingLine) {
        from = chunk.indexOf('\n') + 1;
        if (from == 0) {
            d->droppedBytes += chunk.size();
            return;
        }
        qCDebug(vornkitLog) << "SignalViewerEditor: dropped a live line of" << d->droppedBytes + from << "bytes";
        d->droppingLine = false;
    }
    // A link that splits the stream anywhere may never end a chunk with a line. What has ended is shown at once.
    const qsizetype lastEnd = chunk.lastIndexOf('\n');
    QByteArray lines;
    if (lastEnd >= from) {
        lines = std::exchange(d->inputBuffer, {}) + chunk.mid(from, lastEnd - from);
        from = lastEnd + 1;
    }
    d->inputBuffer += QByteArray::fromRawData(chunk.constData() + from, chunk.size() - from);
    if (d->inputBuffer.size() > maxLiveLineBytes) {
        d->droppedBytes = d->inputBuffer.size();
        d->droppingLine = true;
        d->inputBuffer.clear();
        d->inputBuffer.squeeze();
    }
    for (const QByteArray &line : lines.split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!text.isEmpty())
            handleLiveLine(QString::fromUtf8(text));
    }
}

void SignalViewerEditor::handleLiveLine(const QString &line)
{
    std::visit([this](const auto &event) { d->show(event); }, LiveLine::parse(line));
}
