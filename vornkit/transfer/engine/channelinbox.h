#pragma once

#include <QtGlobal>

#include <memory>

class ChannelFrame;
class ICommsChannel;
class QObject;

/// The bytes of a comms channel for a reader on another thread than the channel's, who waits for them on a condition
/// rather than in an event loop. They are handed over on the thread where they come in: the transport's own, where it
/// has one, so that they need no hop through the channel's thread. Everything but construction and destruction is safe
/// on any thread.
class ChannelInbox
{
public:
    /// What already waits in the channel comes first.
    explicit ChannelInbox(ICommsChannel *channel);
    /// Leaves whatever comes later in the channel.
    ~ChannelInbox();

    /// Waits up to the time-out, in milliseconds, for a first byte, then gives what has come, up to the capacity.
    quint32 take(char *buffer, quint32 capacity, int timeout);
    bool isEmpty() const;
    /// To be taken again first.
    void unread(const char *bytes, quint32 length);
    /// Ends the current wait, and from now on no wait waits.
    void stop();
    /// Since the channel closed.
    bool isClosed() const;

    struct Shared;

private:
    std::shared_ptr<Shared> d;
    /// Lives on the channel's thread, and goes when that has time.
    QObject *m_feeder = nullptr;
    /// The channel, when it can hand its bytes over where they come in.
    ChannelFrame *m_frame = nullptr;
};
