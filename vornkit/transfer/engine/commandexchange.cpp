/*
 * Sends one command line over a claimed channel and gathers what comes back as text for a fixed
 * time. activateApplication() builds on exchangeCommand(), which claims the channel, lets
 * sendAndListen() do the talking and releases it. The guarded pointers are taken before the wait,
 * because the channel or the claimant may be deleted while it lasts.
 */
#include "commandexchange.h"

#include "commschannelserialport.h"
#include "interfaces/commandclient.h"
#include "transfertimeouts.h"
#include "vornkit/logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(CommandExchange)
};

/// Far more than any answer to a command of this kind.
constexpr qsizetype maxAnswer = 64 * 1024;

QString sendAndListen(ICommsChannel *channel, const QString &command)
{
    CommsChannelSerialPort port(channel);
    port.clearWriteBuffer();
    port.writeBytes(command.toLatin1() + "\r\n");
    port.flush();

    QString answer;
    const QDeadlineTimer deadline(transferTimeouts.exchange, Qt::PreciseTimer);
    // No end of an answer is looked for, so the loop always uses up the whole time. A read gives
    // false on success and waits at most for what remains.
    while (!deadline.hasExpired()) {
        char byte = 0;
        quint32 received = 0;
        // A radar that floods the link is heard out, and what goes beyond an answer's size is dropped.
        if (!port.read(&byte, 1, &received, quint16(deadline.remainingTime())) && answer.size() < maxAnswer)
            answer.append(QLatin1Char(byte));
    }
    return answer;
}

/// The answer may begin with what is left of the transfer.
bool refusesActivation(const QString &answer)
{
    // The third character before the space decides: "404 ACTIVATEAPP" is a refusal, "200
    // ACTIVATEAPP" is not.
    return answer.contains(QRegularExpression(R"([^2]\d\d ACTIVATEAPP)"));
}

} // namespace

bool fitsCommandLine(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

std::optional<QString> exchangeCommand(ICommsChannel *channel, QObject *claimant, const QString &activity,
                                       const QString &command)
{
    // The text is checked first, so an unfit command never claims the channel.
    if (!fitsCommandLine(command) || !channel->claim(activity, claimant))
        return {};
    qCDebug(vornkitLog) << "got the comms channel!!!!";

    const QPointer<QObject> channelAlive = channel->object();
    const QString answer = sendAndListen(channel, command);
    qCDebug(vornkitLog) << "response" << answer;

    if (channelAlive)
        channel->release();
    qCDebug(vornkitLog) << "released it!!!!";
    return answer;
}

QString activateApplication(ICommsChannel *channel, QObject *claimant, const QString &activity,
                            const QString &application)
{
    const QPointer<QObject> channelAlive = channel->object();
    const QPointer<QObject> sender = claimant;
    const auto answer = exchangeCommand(channel, claimant, activity, "ACTIVATEAPP " + application);
    if (!answer)
        return Text::tr("The radar is being used by another tool, so the application was not activated.");
    // Sent even after a refusal; the sender is null if the claimant was deleted meanwhile.
    if (channelAlive)
        emit channel->message(sender, restartNotice, {});
    return refusesActivation(*answer) ? Text::tr("The radar refused to activate the application.") : QString();
}
