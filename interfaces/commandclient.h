#pragma once

#include "interfaces/icommschannel.h"
#include "interfaces/reply.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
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
///
/// An exchange ends as failed when the radar stays silent for longer than replyDeadline() after the command or its
/// last byte, or sends more than maxReplyBytes without ending its reply. The client then drops what it holds, gives
/// the channel up and calls the holder's onFailure() handler, once.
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

    /// Why an exchange ended without its reply.
    enum class Failure {
        /// Nothing came for replyDeadline().
        Silent,
        /// More than maxReplyBytes came without the end of a reply.
        Overflow,
    };
    using FailureHandler = std::function<void(Failure failure)>;

    /// The longest reply that a radar may send: many times the largest settings map.
    static constexpr qsizetype maxReplyBytes = 4 * 1024 * 1024;
    /// How long a radar may stay silent in the middle of a reply.
    static constexpr std::chrono::milliseconds defaultReplyDeadline{10000};

    static std::chrono::milliseconds replyDeadline() { return s_replyDeadline; }
    /// For tests, which cannot wait ten seconds for every silent radar. Applies to exchanges that begin afterwards.
    static void setReplyDeadline(std::chrono::milliseconds deadline) { s_replyDeadline = deadline; }

    /// A sentence for the user that names the radar.
    static QString failureText(Failure failure, const QString &radar)
    {
        return failure == Failure::Silent
                   ? QCoreApplication::translate("CommandClient", "%1 did not answer.").arg(radar)
                   : QCoreApplication::translate("CommandClient",
                                                 "%1 sent more than any answer can hold, so its answer was dropped.")
                         .arg(radar);
    }

    CommandClient(QObject *holder, Options options)
        : d(std::make_unique<State>(holder, std::move(options)))
    {}

    /// Null before the device has handed it over, once it is forgotten and once it is destroyed.
    ICommsChannel *channel() const { return d->channel(); }

    /// Null forgets the channel. Any change abandons the exchange; another channel also ends listen()'s connections.
    void setChannel(ICommsChannel *channel)
    {
        if (channel == this->channel())
            return;
        abandon();
        d->m_channel = channel;
        if (!channel || channel->object() == d->m_channelObject)
            return;
        if (d->m_channelObject)
            d->m_channelObject->disconnect(d->m_holder);
        d->m_channelObject = channel->object();
    }

    /// Connects a signal of the channel to a slot of the holder, once however often the channel is delivered.
    void listen(const char *signal, const char *slot)
    {
        QObject::connect(d->m_channelObject, signal, d->m_holder, slot, Qt::UniqueConnection);
    }

    /// Called when an exchange has failed, after the claim has been given up. It may delete the holder.
    void onFailure(FailureHandler handler) { d->m_onFailure = std::move(handler); }

    bool claim(const QString &activity) { return channel() && channel()->claim(activity, d->m_holder); }
    bool holdsClaim() const { return d->holdsClaim(); }

    /// Leaves another holder's claim alone.
    void release() { d->release(); }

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
        d->m_stage = Stage::AwaitingReply;
        channel()->readAll();
        d->m_input.clear();
        d->startDeadline();
        channel()->write(bytes);
        return SendResult::Sent;
    }

    /// For a holder that has written its command itself: the reply is now awaited, and the deadline runs.
    void expectReply()
    {
        d->m_stage = Stage::AwaitingReply;
        d->startDeadline();
    }

    /// Collects what has arrived, if the claim is held, and gives the reply once it is complete.
    std::optional<QByteArray> takeReply()
    {
        if (!holdsClaim())
            return std::nullopt;
        const qsizetype before = d->m_input.size();
        bool arrived = false;
        do {
            if (d->m_options.reader == Reader::WholeDraining) {
                for (QByteArray bytes; !d->isFull() && !(bytes = channel()->readAll()).isEmpty();)
                    d->m_input += bytes;
            } else {
                for (char byte; !d->hasReply() && !d->isFull() && channel()->getChar(&byte);)
                    d->m_input += byte;
            }
            arrived = arrived || d->m_input.size() != before;
        } while (!d->hasReply() && d->dropWhatPrecedesTheReply());
        if (!d->hasReply()) {
            if (d->isOverflowing())
                d->fail(Failure::Overflow);
            else if (arrived && d->m_stage == Stage::AwaitingReply)
                d->startDeadline();
            return std::nullopt;
        }
        d->m_deadline.stop();
        d->m_statusSeen = false;
        d->m_droppedBeforeReply = 0;
        if (d->m_stage == Stage::AwaitingReply)
            d->m_stage = Stage::HandlingReply;
        return fromStatusLine(std::exchange(d->m_input, {}));
    }

    /// True from send() until finishCommand(), for a client that sends one command at a time.
    bool isInFlight() const { return d->m_options.oneCommandAtATime && d->m_stage != Stage::Idle; }
    /// True from send() until the reply is complete.
    bool isAwaitingReply() const { return d->m_stage == Stage::AwaitingReply; }
    /// The holder has dealt with the reply.
    void finishCommand() { d->m_stage = Stage::Idle; }
    /// What takeReply() gave was not the reply, which is still to come.
    void keepWaiting()
    {
        if (d->m_stage == Stage::HandlingReply) {
            d->m_stage = Stage::AwaitingReply;
            d->startDeadline();
        }
    }

    /// Stops waiting for a reply and drops the part of it that has come.
    void abandon() { d->abandon(); }

    /// For the holder's claimChanged slot: an awaited reply now goes to someone else. True if there was one.
    bool abandonIfDisplaced()
    {
        if (d->m_stage != Stage::AwaitingReply || holdsClaim())
            return false;
        abandon();
        return true;
    }

private:
    enum class Stage { Idle, AwaitingReply, HandlingReply };

    /// How much input without a status line is held before what precedes the reply is dropped.
    static constexpr qsizetype junkCheckBytes = 64 * 1024;
    static constexpr qsizetype statusLineOverlap = 64;
    /// What an earlier exchange may still have on the way, such as the rest of a flood, before an answer is given up.
    static constexpr qsizetype maxBytesBeforeReply = 4 * maxReplyBytes;

    /// Apart from the client, so that the deadline's timer finds it after the client has moved.
    struct State {
        State(QObject *holder, Options options)
            : m_holder(holder)
            , m_options(std::move(options))
        {
            m_deadline.setSingleShot(true);
            QObject::connect(&m_deadline, &QTimer::timeout, [this] { fail(Failure::Silent); });
        }

        ICommsChannel *channel() const { return m_channelObject ? m_channel : nullptr; }
        bool holdsClaim() const { return channel() && channel()->isClaimedBy(m_holder); }

        void release()
        {
            if (holdsClaim())
                channel()->release();
        }

        bool hasReply() const { return m_input.endsWith(replyTerminator) && m_input.contains(m_options.replyContains); }
        bool isOverflowing() const
        {
            return (m_statusSeen && m_input.size() > maxReplyBytes) || m_droppedBeforeReply > maxBytesBeforeReply;
        }
        /// Time to look for the status line, or past the limit.
        bool isFull() const { return m_input.size() > (m_statusSeen ? maxReplyBytes : junkCheckBytes); }

        /// Bytes before the first status line are what an earlier exchange left, such as a flood, and are dropped as
        /// they come, so that neither memory nor the search grows with them. True if there is room for more.
        bool dropWhatPrecedesTheReply()
        {
            if (m_statusSeen || m_input.size() <= junkCheckBytes)
                return false;
            const int start = statusLineStart(m_input);
            if (start < 0) {
                // The start of a status line may have come already.
                m_droppedBeforeReply += m_input.size() - statusLineOverlap;
                m_input = m_input.right(statusLineOverlap);
                return !isOverflowing();
            }
            m_droppedBeforeReply += start;
            m_input.remove(0, start);
            m_statusSeen = true;
            return !isOverflowing();
        }

        void startDeadline() { m_deadline.start(s_replyDeadline); }

        void abandon()
        {
            m_deadline.stop();
            m_statusSeen = false;
            m_droppedBeforeReply = 0;
            m_stage = Stage::Idle;
            m_input.clear();
            m_input.squeeze();
        }

        void fail(Failure failure)
        {
            const bool wasOwner = holdsClaim();
            abandon();
            if (!wasOwner)
                return;
            // What the radar sent beyond the limit is no answer to anyone.
            channel()->readAll();
            release();
            if (m_onFailure)
                m_onFailure(failure);
        }

        QObject *const m_holder;
        const Options m_options;
        ICommsChannel *m_channel = nullptr;
        QPointer<QObject> m_channelObject;
        Stage m_stage = Stage::Idle;
        QByteArray m_input;
        /// The input begins with a status line.
        bool m_statusSeen = false;
        qsizetype m_droppedBeforeReply = 0;
        QTimer m_deadline;
        FailureHandler m_onFailure;
    };

    inline static std::chrono::milliseconds s_replyDeadline = defaultReplyDeadline;

    std::unique_ptr<State> d;
};
