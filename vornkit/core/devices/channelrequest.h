#pragma once

#include <QPointer>

class ICommsChannel;

/// Who has asked a device for its channel: a receiver, and its member as SLOT() text.
class ChannelRequest
{
public:
    ChannelRequest() = default;
    ChannelRequest(QObject *receiver, const char *member);

    /// False when the member was not in the form that SLOT() gives.
    bool isWellFormed() const { return !m_method.isEmpty(); }
    /// Does nothing without a living receiver and a well-formed member.
    void deliver(ICommsChannel *channel) const;

private:
    QPointer<QObject> m_receiver;
    QByteArray m_method;
};
