#pragma once

#include "interfaces/host/iconnectionmanager.h"
#include "interfaces/icommschannel.h"
#include "platform/plexium/applicationservices.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>

#include <functional>
#include <utility>

/// The debug lines of every channel, off unless asked for with QT_LOGGING_RULES="atelion.channel.debug=true".
inline const QLoggingCategory &channelLog()
{
    static const QLoggingCategory category("atelion.channel", QtWarningMsg);
    return category;
}

/// What all comms channels have in common: the claim protocol, the row in the host's connection list and the bytes
/// that wait to be taken. A subclass adds the transport and declares the interface's signals.
/// The connection list shows the owner's activity: a refused claim leaves it as it was.
/// Lives on the GUI thread; readAll() and getChar() are safe on any.
class ChannelFrame : public QObject, public ICommsChannel
{
public:
    /// The most bytes that wait to be taken. Any holder takes its reply as it comes, so more means that nobody reads,
    /// and what arrives beyond it is dropped.
    static constexpr qsizetype maxWaitingBytes = 4 * 1024 * 1024;

    ~ChannelFrame() override { removeConnectionEntry(); }

    QObject *object() override { return this; }
    bool isAvailable() const override { return true; }
    bool load(const QDomElement &) override { return true; }
    bool save(QDomElement &) override { return true; }
    QWidget *settingsWidget() override { return nullptr; }

    QByteArray readAll() override
    {
        const QMutexLocker lock(&m_inputMutex);
        reportDropped();
        return std::exchange(m_input, {}).mid(std::exchange(m_taken, 0));
    }

    bool getChar(char *c) override
    {
        const QMutexLocker lock(&m_inputMutex);
        if (m_taken == m_input.size())
            return false;
        *c = m_input.at(m_taken++);
        return true;
    }

    bool claim(const QString &activity, QObject *claimant) override
    {
        if (!handOver(claimant))
            return false;
        // A listener may have finished its exchange, and released, while it was told of the change.
        if (isClaimedBy(claimant))
            showStatus(activity, busy);
        return true;
    }

    bool release() override
    {
        showIdle(released);
        QObject *previous = m_owner;
        setOwner(nullptr);
        emit claimChanged(previous, nullptr);
        return true;
    }

    bool isClaimedBy(QObject *object) const override { return m_owner == object; }

    /// The name under which the channel next enters the connection list.
    void setName(const QString &name) { m_name = name; }

    /// For a reader on a thread of its own: told on whichever thread bytes come, as soon as they are stored, and ahead
    /// of onDataAvailable(). Replaces any other; an empty one removes it. Returns once the one before is not running.
    void setInputListener(std::function<void()> listener)
    {
        const QMutexLocker lock(&m_listenerMutex);
        m_inputListener = std::move(listener);
    }

protected:
    struct Progress {
        int value;
        int minimum;
        int maximum;
    };
    static constexpr Progress busy{0, 0, 0};
    static constexpr Progress linkUp{0, 0, 100};
    static constexpr Progress released{-1, 0, 100};

    ChannelFrame(const QString &name, QObject *parent)
        : QObject(parent)
        , m_name(name)
    {
        qRegisterMetaType<ICommsChannel::CommsError>("ICommsChannel::CommsError");
    }

    /// Appends the bytes to those that wait, and announces them. Past maxWaitingBytes they are dropped.
    void receive(const QByteArray &bytes)
    {
        store(bytes);
        emit onDataAvailable();
    }

    /// Receives the bytes but leaves them unannounced, on any thread: a transport whose bytes come on a thread of its
    /// own hands them to the input listener there, and announces them on the channel's thread. Returns whether bytes
    /// still wait once the listener has had them: what it has taken needs no announcement.
    bool store(const QByteArray &bytes)
    {
        {
            const QMutexLocker lock(&m_inputMutex);
            m_input.remove(0, std::exchange(m_taken, 0));
            const qsizetype room = qMax<qsizetype>(maxWaitingBytes - m_input.size(), 0);
            m_input.append(bytes.constData(), int(qMin<qsizetype>(room, bytes.size())));
            if (bytes.size() > room && m_dropped == 0)
                qCDebug(channelLog) << "ChannelFrame::receive" << m_name << "nobody reads, so bytes are dropped";
            m_dropped += qMax<qsizetype>(bytes.size() - room, 0);
        }
        {
            const QMutexLocker lock(&m_listenerMutex);
            if (m_inputListener)
                m_inputListener();
        }
        const QMutexLocker lock(&m_inputMutex);
        return m_taken < m_input.size();
    }

    /// False when the channel is listed already, or the host has no list.
    bool addConnectionEntry()
    {
        auto *connections = PX::getObject<IConnectionManager>();
        if (!connections || m_entryAlive)
            return false;
        m_entry = connections->addConnection(this, m_name.trimmed());
        m_entryAlive = m_entry->object();
        return true;
    }

    void removeConnectionEntry()
    {
        auto *connections = PX::getObject<IConnectionManager>();
        if (connections && m_entryAlive)
            connections->removeConnection(m_entry);
        m_entryAlive = nullptr;
    }

    void showStatus(const QString &text, Progress progress)
    {
        if (!m_entryAlive)
            return;
        m_entry->setStatus(text);
        m_entry->setProgress(progress.value, progress.minimum, progress.maximum);
    }

    void showIdle(Progress progress) { showStatus(QCoreApplication::translate("ChannelFrame", "Idle"), progress); }
    void showConnecting() { showStatus(QCoreApplication::translate("ChannelFrame", "Connecting to device"), busy); }

private:
    bool handOver(QObject *claimant)
    {
        if (isClaimedBy(claimant))
            return true;
        const QPointer<QObject> previous = m_owner;
        if (previous) {
            if (!ownerAgreesToRelease())
                return false;
            release();
        }
        setOwner(claimant);
        emit claimChanged(previous, claimant);
        return true;
    }

    bool ownerAgreesToRelease() const
    {
        // Having no such method is an owner's way of saying "never", and no reason for Qt's warning.
        if (m_owner->metaObject()->indexOfMethod("canReleaseCommsChannel()") < 0)
            return false;
        bool agrees = false;
        return QMetaObject::invokeMethod(m_owner, "canReleaseCommsChannel", Q_RETURN_ARG(bool, agrees)) && agrees;
    }

    void setOwner(QObject *owner)
    {
        disconnect(m_ownerWatch);
        m_owner = owner;
        if (!owner)
            return;
        // An owner's death frees the channel at once. The news is queued, since the slots of the half-destroyed owner
        // are still connected when it says so.
        const auto announce = [this] {
            if (!m_owner)
                release();
        };
        m_ownerWatch = connect(owner, &QObject::destroyed, this, announce, Qt::QueuedConnection);
    }

    /// Under the input's lock.
    void reportDropped()
    {
        if (m_dropped > 0)
            qCDebug(channelLog) << "ChannelFrame::readAll" << m_name << "dropped" << m_dropped
                                << "bytes that nobody read";
        m_dropped = 0;
    }

    QString m_name;
    QPointer<QObject> m_owner;
    QMetaObject::Connection m_ownerWatch;
    IConnectionEntry *m_entry = nullptr;
    QPointer<QObject> m_entryAlive;

    QMutex m_inputMutex;
    QByteArray m_input;
    /// How many bytes at the front of m_input getChar() has handed out.
    int m_taken = 0;
    /// Since the last readAll().
    qsizetype m_dropped = 0;

    /// Held while the listener runs, so that replacing it waits for the end of that.
    QMutex m_listenerMutex;
    std::function<void()> m_inputListener;
};
