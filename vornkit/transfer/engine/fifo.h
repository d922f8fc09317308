#pragma once

#include <QEventLoop>
#include <QTimer>

/// A byte queue whose one reader waits in a nested event loop. Lives on the reader's thread.
class Fifo : public QObject
{
    Q_OBJECT

public:
    explicit Fifo(QObject *parent = nullptr);

    bool isEmpty() const { return m_next == m_bytes.size(); }
    /// False when the time-out, in milliseconds, ran out or the wait was ended early.
    bool getByte(char *byte, int timeout)
    {
        if (isEmpty() && !wait(timeout))
            return false;
        *byte = m_bytes.at(m_next++);
        return true;
    }
    /// Ends the current wait, or else the next one. Safe on any thread.
    void wake();
    /// To be got again first.
    void unget(const char *bytes, int length) { m_bytes.insert(m_next, bytes, length); }

public slots:
    void onBytesReceived(const QByteArray &bytes);

private:
    bool wait(int timeout);

    // Held directly, because every byte of a transfer passes through getByte().
    QByteArray m_bytes;
    int m_next = 0;
    QEventLoop m_loop;
    QTimer m_timer;
};
