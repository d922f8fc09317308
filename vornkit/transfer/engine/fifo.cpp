/*
 * Lets a reader wait in a nested event loop until bytes, the timer or wake() end it.
 */
#include "fifo.h"

Fifo::Fifo(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
}

void Fifo::wake()
{
    QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
}

void Fifo::onBytesReceived(const QByteArray &bytes)
{
    // Drops what was already read, so the queue holds only unread bytes.
    m_bytes.remove(0, std::exchange(m_next, 0));
    m_bytes.append(bytes);
    if (m_loop.isRunning())
        m_loop.quit();
}

bool Fifo::wait(int timeout)
{
    m_timer.start(timeout);
    m_loop.exec();
    m_timer.stop();
    return !isEmpty();
}
