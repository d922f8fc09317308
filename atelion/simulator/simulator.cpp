/*
 * Passes commands from any thread to listeners through a backlog guarded by a mutex. The first
 * command in an empty backlog queues one call of deliverCommands(), which takes all that has
 * gathered by then, in order.
 */
#include "simulator.h"

#include <QThread>

#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

constexpr int largestBacklog = 256;
/// The GUI thread may itself be waiting for the posting thread to end, so that one must not wait for good.
constexpr auto longestWait = 50ms;

} // namespace

struct Simulator::Private {
    std::mutex mutex;
    std::condition_variable backlogTaken;
    QList<QVariantMap> backlog;
};

Simulator::Simulator()
    : d(std::make_unique<Private>())
{}

Simulator::~Simulator() = default;

void Simulator::postCommand(const QVariantMap &command)
{
    std::unique_lock lock(d->mutex);
    // This object's own thread must not wait here, since it is the one that empties the backlog.
    // After a wait that times out the command is appended all the same, so the backlog can outgrow
    // its limit.
    if (QThread::currentThread() != thread())
        d->backlogTaken.wait_for(lock, longestWait, [this] { return d->backlog.size() < largestBacklog; });
    if (d->backlog.isEmpty())
        QMetaObject::invokeMethod(this, &Simulator::deliverCommands, Qt::QueuedConnection);
    d->backlog.append(command);
}

void Simulator::addListener(QObject *receiver, const char *member)
{
    connect(this, SIGNAL(commandArrived(QVariantMap)), receiver, member);
}

void Simulator::stopSimulation()
{
    postCommand({{SimulatorKey::commandName, SimulatorCommand::simulationStopped}});
}

void Simulator::deliverCommands()
{
    std::unique_lock lock(d->mutex);
    const QList<QVariantMap> commands = std::exchange(d->backlog, {});
    // Released before the signal, because a listener may call postCommand(), which locks the same
    // mutex. Its command then queues a delivery of its own.
    lock.unlock();
    d->backlogTaken.notify_all();

    for (const QVariantMap &command : commands)
        emit commandArrived(command);
}
