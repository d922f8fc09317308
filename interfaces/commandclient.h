#pragma once

#include "interfaces/icommschannel.h"
#include "interfaces/reply.h"

#include <QPointer>

#include <utility>

/// The channel message by which a holder tells the others that the radar has started an application anew.
inline constexpr char restartNotice[] = "virtualMachineRestarted";

/// One tool's side of the command protocol: claims the channel, writes a command line and collects the reply.
/// It is a member of the holder, the object in whose name the channel is claimed, and lives on the GUI thread.
///
///     void Tool::onDeviceOpened(ICommsChannel *channel)
///     {
///         client.setChannel(channel);
///         client.listen(SIGNAL(onDataAvailable()), SLOT(onCommsChannelDataAvailable()));
///         client.send(tr("Reading..."), "INFO");
///     }
///
///     void Tool::onCommsChannelDataAvailable()
///     {
///         if (const auto reply = client.takeReply())
///             handleInput(*reply);
///     }
///
/// claim(), release() and send() run the holder's slots before they return: the channel announces a change of owner
/// at once, and the simulator even answers at once.
class CommandClient
{
public:
    enum class Reader {
        /// Takes all that waits, then looks for the end of a reply.
        WholeDraining,
        /// Leaves what follows a reply in the channel, such as the start of a file transfer.
        ByteByByte,
    };

    struct Options {
        Reader reader = Reader::ByteByByte;
        /// Refuses a further command from send() until finishCommand().
        bool oneCommandAtATime = false;
        /// A reply is not complete before it holds this text.
        QByteArray replyContains = {};
    };

    enum class SendResult { Sent, NoChannel, ClaimRefused, CommandInFlight };

    CommandClient(QObject *holder, Options options)
        : m_holder(holder)
        , m_options(std::move(options))
    {}

    /// Null before the device has handed it over, once it is forgotten and once it is destroyed.
    ICommsChannel *channel() const { return m_channelObject ? m_channel : nullptr; }

    /// Null forgets the channel. Any change abandons the exchange; another channel also ends listen()'s connections.
    void setChannel(ICommsChannel *channel)
    {
        if (channel == this->channel())
            return;
        abandon();
        m_channel = channel;
        if (!channel || channel->object() == m_channelObject)
            return;
        if (m_channelObject)
            m_channelObject->disconnect(m_holder);
        m_channelObject = channel->object();
    }

    /// Connects a signal of the channel to a slot of the holder, once however often the channel is delivered.
    void listen(const char *signal, const char *slot)
    {
        QObject::connect(m_channelObject, signal, m_holder, slot, Qt::UniqueConnection);
    }

    bool claim(const QString &activity) { return channel() && channel()->claim(activity, m_holder); }
    bool holdsClaim() const { return channel() && channel()->isClaimedBy(m_holder); }

    /// Leaves another holder's claim alone.
    void release()
    {
        if (holdsClaim())
            channel()->release();
    }

    /// Claims the channel, discards stale input and writes the command with its line end.
    SendResult send(const QString &activity, const QString &command)
    {
        return sendBytes(activity, command.toLatin1() + "\r\n");
    }

    /// As send(), for a command that brings its own ending.
    SendResult sendBytes(const QString &activity, const QByteArray &bytes)
    {
        if (!channel())
            return SendResult::NoChannel;
        if (!claim(activity))
            return SendResult::ClaimRefused;
        if (isInFlight())
            return SendResult::CommandInFlight;
        // Told of the claim, the holder may have run a whole exchange and given the channel back.
        if (!holdsClaim())
            return SendResult::ClaimRefused;
        m_stage = Stage::AwaitingReply;
        channel()->readAll();
        channel()->write(bytes);
        return SendResult::Sent;
    }

    /// Collects what has arrived, if the claim is held, and gives the reply once it is complete.
    std::optional<QByteArray> takeReply()
    {
        if (!holdsClaim())
            return std::nullopt;
        if (m_options.reader == Reader::WholeDraining) {
            for (QByteArray bytes; !(bytes = channel()->readAll()).isEmpty();)
                m_input += bytes;
        } else {
            for (char byte; !hasReply() && channel()->getChar(&byte);)
                m_input += byte;
        }
        if (!hasReply())
            return std::nullopt;
        if (m_stage == Stage::AwaitingReply)
            m_stage = Stage::HandlingReply;
        return fromStatusLine(std::exchange(m_input, {}));
    }

    /// True from send() until finishCommand(), for a client that sends one command at a time.
    bool isInFlight() const { return m_options.oneCommandAtATime && m_stage != Stage::Idle; }
    /// The holder has dealt with the reply.
    void finishCommand() { m_stage = Stage::Idle; }
    /// What takeReply() gave was not the reply, which is still to come.
    void keepWaiting()
    {
        if (m_stage == Stage::HandlingReply)
            m_stage = Stage::AwaitingReply;
    }

    /// Stops waiting for a reply and drops the part of it that has come.
    void abandon()
    {
        m_stage = Stage::Idle;
        m_input.clear();
    }

    /// For the holder's claimChanged slot: an awaited reply now goes to someone else. True if there was one.
    bool abandonIfDisplaced()
    {
        if (m_stage != Stage::AwaitingReply || holdsClaim())
            return false;
        abandon();
        return true;
    }

private:
    enum class Stage { Idle, AwaitingReply, HandlingReply };

    bool hasReply() const { return m_input.endsWith(replyTerminator) && m_input.contains(m_options.replyContains); }

    QObject *const m_holder;
    const Options m_options;
    ICommsChannel *m_channel = nullptr;
    QPointer<QObject> m_channelObject;
    Stage m_stage = Stage::Idle;
    QByteArray m_input;
};
