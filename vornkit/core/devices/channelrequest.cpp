#include "channelrequest.h"

#include "interfaces/icommschannel.h"

ChannelRequest::ChannelRequest(QObject *receiver, const char *member)
    : m_receiver(receiver)
{
    const QByteArray text(member);
    const int parenthesis = text.indexOf('(');
    if (parenthesis > 0 && text[0] >= '0' && text[0] <= '3')
        m_method = text.mid(1, parenthesis - 1);
}

void ChannelRequest::deliver(ICommsChannel *channel) const
{
    // The receiver may replace this request while it runs.
    const QByteArray method = m_method;
    if (m_receiver && isWellFormed())
        QMetaObject::invokeMethod(m_receiver, method, Q_ARG(ICommsChannel *, channel));
}
