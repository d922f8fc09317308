#include "channelrequest.h"

#include "interfaces/icommschannel.h"
#include "interfaces/membertext.h"

ChannelRequest::ChannelRequest(QObject *receiver, const char *member)
    : m_receiver(receiver)
    , m_method(methodName(member))
{}

void ChannelRequest::deliver(ICommsChannel *channel) const
{
    // The receiver may replace this request while it runs.
    const QByteArray method = m_method;
    if (m_receiver && isWellFormed())
        QMetaObject::invokeMethod(m_receiver, method, Q_ARG(ICommsChannel *, channel));
}
