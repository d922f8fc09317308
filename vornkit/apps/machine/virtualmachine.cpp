/*
 * Loads a program into an AMX, runs its main function and then calls its public functions when
 * detections, timers, switch turns or parameter changes come in. These all go through
 * Private::call, which records the start time and the event's name so that checkRunningCall can
 * notice a stuck program from another thread, and which reports faults once for each kind. Timer
 * requests and parameter announcements are queued to the event loop and carried out after the
 * running event. One mutex guards the parameters, the settings store and the display profiles; the
 * Doppler settings and timers are used without it.
 */
#include "virtualmachine.h"

#include "devicenatives.h"
#include "interfaces/host/isimulator.h"
#include "parameterstore.h"
#include "platform/amx/amx.h"
#include "platform/plexium/applicationservices.h"
#include "vornkit/apps/simulator/virtualdevicewidget.h"
#include "vornkit/logging.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <QSet>

#include <array>
#include <atomic>
#include <mutex>

namespace {

constexpr int programBufferSize = 160 * 1024;
constexpr int timerCount = 8;
constexpr int profileCount = 16;
constexpr int rotarySwitchMask = 15;
constexpr char timerIdProperty[] = "timerId";
constexpr qint64 longestCallMilliseconds = 1000;
// Elapsed time is never negative, so this cannot be mistaken for a start time.
constexpr qint64 notInACall = -1;

enum class TimerRequest { Start, Stop };

double hertzPerUnit(int units)
{
    switch (units) {
    case DopplerSettings::KilometresPerHour:
        return 44.762451476651826;
    case DopplerSettings::MetresPerSecond:
        return 161.14482531594658;
    // The program can set any number as its unit, so every other value has to end up with a usable
    // factor.
    default:
        return 72.03818277540063;
    }
}

QString describe(AmxError error)
{
    return QString("error %1 (%2)").arg(cell(error)).arg(std::string(amx_ErrorText(error)).c_str());
}

void tellWindow(const QString &message)
{
    if (auto *simulator = PX::getObject<ISimulator>())
        simulator->postCommand(
            {{SimulatorKey::commandName, SimulatorCommand::programFault}, {SimulatorKey::message, message}});
}

/// A public function that a program may define.
struct Event {
    const char *name;
    // Empty until start() has looked the function up, and afterwards if the program does not
    // define it. call() then does nothing.
    std::optional<int> index = {};
};

template <typename Value>
constexpr ParameterRecord::Type typeOf = std::is_integral_v<Value> ? ParameterRecord::Integer : ParameterRecord::Float;

} // namespace

struct VirtualMachine::Private {
    AmxError loadProgram(const QString &path);
    void call(const Event &event, std::initializer_list<cell> arguments);
    void announceParameter(const QByteArray &name);
    void requestTimer(int id, TimerRequest request);
    void tellFault(const Event &event, AmxError error);

    template <typename Value>
    Value addParameter(const QByteArray &name, Value minimum, Value maximum, Value defaultValue);
    template <typename Value>
    bool setParameter(const QByteArray &name, Value value);

    VirtualMachine *q;
    std::stop_token stopToken;

    /// Each event and error once a run, however often the program repeats it.
    QSet<QPair<QByteArray, int>> faultsTold;
    /// On the clock, or notInACall; with the name of the running event. Read from other threads.
    std::atomic<qint64> callStartedAt = notInACall;
    // Points to a string literal and not into an Event, so it can be read after the call has
    // ended.
    std::atomic<const char *> runningEvent = nullptr;
    std::atomic_bool slowCallTold = false;

    std::array<std::byte, programBufferSize> programBuffer;
    AMX amx;
    Event dopplerDetection{"@dopplerDetection"};
    Event timerElapsed{"@timerElapsed"};
    Event rotarySwitchChanged{"@rotarySwitchChanged"};
    Event parameterChanged{"@parameterChanged"};

    // Not guarded by the lock: the natives write it and dopplerDetection() reads it, so both
    // belong on the simulator thread.
    DopplerSettings doppler;
    QElapsedTimer clock;
    QMap<int, QTimer *> timers;
    /// Only the latest for each timer, so that a program that asks in an endless loop piles nothing up.
    QMap<int, TimerRequest> timerRequests;

    /// Guards the three below. It is never held during a call into the program.
    std::mutex lock;
    ParameterTable parameters;
    ParameterStore settingsStore;
    QMap<int, DisplayProfile> displayProfiles;
};

AmxError VirtualMachine::Private::loadProgram(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return AmxError::NotFound;
    const qint64 length = file.read(reinterpret_cast<char *>(programBuffer.data()), programBufferSize);
    // A failed read gives -1, which is passed on as an empty program.
    return amx_Init(amx, programBuffer, std::max<qint64>(length, 0));
}

void VirtualMachine::Private::call(const Event &event, std::initializer_list<cell> arguments)
{
    if (!event.index)
        return;
    // Pushed from last to first, so that the first argument ends up on top, where the program
    // expects it. The first failed push ends the loop, and the program is not run.
    const bool pushed = std::all_of(std::rbegin(arguments), std::rend(arguments),
                                    [this](cell argument) { return amx_Push(amx, argument) == AmxError::None; });
    // The name is set before the time, so that a thread which sees a start time also finds a name.
    runningEvent = event.name;
    callStartedAt = clock.elapsed();
    const AmxError error = pushed ? amx_Exec(amx, *event.index).error : AmxError::StackCollision;
    // Reset before any fault is told, so that only time inside the program counts as a slow call.
    callStartedAt = notInACall;
    // A program may end itself with Exit, and a requested stop interrupts it on purpose; neither
    // is a fault to show.
    if (error != AmxError::None && error != AmxError::Exit && !stopToken.stop_requested())
        tellFault(event, error);
}

void VirtualMachine::Private::tellFault(const Event &event, AmxError error)
{
    // Event and error together form the key: the same error in two events is told twice, and two
    // errors in one event as well.
    if (faultsTold.contains({event.name, cell(error)}))
        return;
    faultsTold.insert({event.name, cell(error)});
    qCWarning(vornkitLog).noquote() << "The simulated program's" << event.name << "ended with" << describe(error);
    tellWindow(VirtualMachine::tr("The simulated program's %1 stopped with %2. Later faults of this kind in this run "
                                  "are not shown; look for the cause in that function.")
                   .arg(event.name, describe(error)));
}

void VirtualMachine::Private::announceParameter(const QByteArray &name)
{
    // Without this, call() would return early and leave the pushed address on the program's stack.
    if (!parameterChanged.index)
        return;
    cell address = 0;
    // The push already supplies the only argument, so call() gets an empty list.
    if (amx_PushString(amx, name.constData(), address) == AmxError::None)
        call(parameterChanged, {});
    else
        qCWarning(vornkitLog) << "The simulated program has no room for the name" << name;
    // The name has to stay in the program's memory until the call has returned.
    amx_Release(amx, address);
}

void VirtualMachine::Private::requestTimer(int id, TimerRequest request)
{
    const auto carryOutRequests = [this] {
        // The map is emptied first, so that a later request finds it empty and queues a new round.
        for (const auto &[timer, latest] : std::exchange(timerRequests, {}).toStdMap()) {
            if (latest == TimerRequest::Start)
                q->doStartTimer(timer);
            else
                timers[timer]->stop();
        }
    };
    // An empty map means that no round is queued yet. Start, stop and start of timer 2 within one
    // event queue one round, which finds only the last start.
    if (timerRequests.isEmpty())
        QMetaObject::invokeMethod(q, carryOutRequests, Qt::QueuedConnection);
    timerRequests[id] = request;
}

template <typename Value>
Value VirtualMachine::Private::addParameter(const QByteArray &name, Value minimum, Value maximum, Value defaultValue)
{
    const std::scoped_lock guard(lock);
    // The INI file may hand the value back as text, so it is converted to the parameter's own
    // type.
    const double stored = qvariant_cast<Value>(settingsStore.valueOrStore(name, defaultValue));
    ParameterRecord record{name, typeOf<Value>, stored, double(minimum), double(maximum), double(defaultValue)};
    // The limits may have changed since the value was saved. A stored 50 with a range of 0 to 10
    // and a default of 5 gives 5 for this run.
    if (!record.accepts(stored))
        record.value = defaultValue;
    parameters.add(record);
    // Taken from the local record, so the program gets its value even if the table was full and
    // dropped the parameter.
    return Value(record.value);
}

template <typename Value>
bool VirtualMachine::Private::setParameter(const QByteArray &name, Value value)
{
    const std::scoped_lock guard(lock);
    ParameterRecord *record = parameters.find(name);
    // The type has to match exactly: an integer is refused for a float parameter, even where it
    // would fit.
    if (!record || record->type != typeOf<Value> || !record->accepts(value))
        return false;
    record->value = value;
    // The program knows the parameter by its own spelling only.
    settingsStore.setValue(record->key, value);
    // Queued, so that the program is called after the lock is released and no event is
    // interrupted. The key is copied, because the record may have been replaced by then.
    QMetaObject::invokeMethod(
        q, [this, key = record->key] { announceParameter(key); }, Qt::QueuedConnection);
    return true;
}

VirtualMachine::VirtualMachine(std::stop_token stopToken)
    : d(std::make_unique<Private>())
{
    d->q = this;
    d->stopToken = std::move(stopToken);
    for (int id = 0; id < timerCount; ++id) {
        auto *timer = new QTimer(this);
        // The default coarse type may be off by five percent of the interval.
        timer->setTimerType(Qt::PreciseTimer);
        timer->setProperty(timerIdProperty, id);
        connect(timer, &QTimer::timeout, this, &VirtualMachine::onTimerTimeout);
        d->timers[id] = timer;
    }
}

VirtualMachine::~VirtualMachine() = default;

bool VirtualMachine::start(const QString &programPath)
{
    // Has to run before the first call, which takes its start time from this clock; ticks() counts
    // from here too.
    d->clock.start();
    if (const AmxError error = d->loadProgram(programPath); error != AmxError::None) {
        qCWarning(vornkitLog).noquote() << "The simulator cannot load" << programPath + ':' << describe(error);
        return false;
    }

    d->amx.stopToken = d->stopToken;
    // The natives find this machine through the user data, so it must be set before main runs.
    amx_SetUserData(d->amx, userDataTag, this);
    amx_StringInit(d->amx);
    amx_FloatInit(d->amx);
    amx_CoreInit(d->amx);
    amx_Register(d->amx, deviceNatives());
    // A fault in main is told but does not make start() fail.
    d->call({"main", amxMainIndex}, {});

    // Looked up only after main, so an event that arrives earlier finds no index and is dropped.
    for (Event *event : {&d->dopplerDetection, &d->timerElapsed, &d->rotarySwitchChanged, &d->parameterChanged})
        event->index = amx_FindPublic(d->amx, event->name);
    return true;
}

void VirtualMachine::dopplerDetection(int frequency, int second, double amplitude)
{
    // An amplitude equal to the threshold still counts as a target. The negated comparison also
    // lets one through when the threshold is NaN.
    const bool seesTarget = frequency != 0 && !(d->doppler.signalThreshold > amplitude);
    if (!d->doppler.dopplerEnabled || !(seesTarget || d->doppler.noTargetEnabled))
        return;
    // The sign of the frequency is kept. In metres per second, 322.29 Hz gives a speed of about 2.
    const double speed = frequency / hertzPerUnit(d->doppler.units);
    d->call(d->dopplerDetection, {amx_FromFloat(float(speed)), second, amx_FromFloat(float(amplitude))});
}

void VirtualMachine::rotarySwitchChanged(int position)
{
    // Keeps the position within 0 to 15: 16 becomes 0 and 17 becomes 1.
    d->call(d->rotarySwitchChanged, {position & rotarySwitchMask});
}

void VirtualMachine::checkRunningCall()
{
    // Read once, because the call may end on the other thread between the tests.
    const qint64 startedAt = d->callStartedAt;
    if (startedAt == notInACall || d->clock.elapsed() - startedAt < longestCallMilliseconds || d->slowCallTold)
        return;
    // The exchange lets only one caller through if two get here at the same time.
    if (d->slowCallTold.exchange(true))
        return;
    tellWindow(tr("The simulated program's %1 has not returned within a second; it may be in an endless loop. Stop "
                  "the simulation and look at the loops in that function.")
                   .arg(d->runningEvent.load()));
}

QList<ParameterRecord> VirtualMachine::parameters() const
{
    const std::scoped_lock guard(d->lock);
    return d->parameters.records();
}

ParameterRecord::Type VirtualMachine::parameterType(const QByteArray &name) const
{
    const std::scoped_lock guard(d->lock);
    const ParameterRecord *record = d->parameters.find(name);
    return record ? record->type : ParameterRecord::Unknown;
}

bool VirtualMachine::setIntParameter(const QByteArray &name, int value)
{
    return d->setParameter(name, value);
}

bool VirtualMachine::setFloatParameter(const QByteArray &name, float value)
{
    return d->setParameter(name, value);
}

void VirtualMachine::setDisplayProfile(int index, const DisplayProfile &points)
{
    const std::scoped_lock guard(d->lock);
    // The number comes from the program; one outside 0 to 15 is ignored.
    if (index >= 0 && index < profileCount)
        d->displayProfiles[index] = points;
}

double VirtualMachine::displayBrightness(int profile) const
{
    const VirtualDeviceWidget *controls = findVirtualControls();
    if (!controls)
        return 1.0;
    const double lightLevel = controls->lightLevel();
    const std::scoped_lock guard(d->lock);
    // An unknown profile number yields an empty profile, and that yields no brightness. The light
    // level itself then serves as the brightness, as it does up to the first point.
    return brightnessAt(d->displayProfiles.value(profile), lightLevel).value_or(lightLevel);
}

void VirtualMachine::setApplicationId(const QByteArray &id)
{
    const std::scoped_lock guard(d->lock);
    // This changes the keys of later reads and writes only, so a program has to set its id before
    // it registers parameters.
    d->settingsStore.setApplicationId(id);
}

int VirtualMachine::addIntParameter(const QByteArray &name, int minimum, int maximum, int defaultValue)
{
    return d->addParameter(name, minimum, maximum, defaultValue);
}

float VirtualMachine::addFloatParameter(const QByteArray &name, float minimum, float maximum, float defaultValue)
{
    return d->addParameter(name, minimum, maximum, defaultValue);
}

QVariant VirtualMachine::storedParameter(const QByteArray &name) const
{
    const std::scoped_lock guard(d->lock);
    return d->settingsStore.value(name);
}

DopplerSettings &VirtualMachine::dopplerSettings()
{
    return d->doppler;
}

qint64 VirtualMachine::ticks() const
{
    return d->clock.elapsed();
}

void VirtualMachine::restartTimer(int id, int interval)
{
    if (QTimer *timer = d->timers.value(id)) {
        // A QTimer with interval 0 fires on every pass of the event loop, so 0 and negative
        // intervals become 1 millisecond.
        timer->setInterval(std::max(interval, 1));
        d->requestTimer(id, TimerRequest::Start);
    }
}

void VirtualMachine::stopTimer(int id)
{
    // Unknown ids must not get into the requests, because the timer is later looked up and used
    // there without a test for null.
    if (d->timers.contains(id))
        d->requestTimer(id, TimerRequest::Stop);
}

bool VirtualMachine::isTimerRunning(int id) const
{
    const QTimer *timer = d->timers.value(id);
    // Requests are carried out from the event loop, so a timer restarted in the running event does
    // not show as active through that request yet.
    return timer && timer->isActive();
}

void VirtualMachine::onTimerTimeout()
{
    // sender() is only set during a signal, so this slot cannot be called directly.
    const int id = sender()->property(timerIdProperty).toInt();
    // A timer that the program has just stopped or restarted may have been due already.
    if (!d->timerRequests.contains(id))
        d->call(d->timerElapsed, {id});
}

void VirtualMachine::doStartTimer(int id)
{
    // Starting a timer that is already running begins its interval anew. The interval was set by
    // restartTimer().
    QMetaObject::invokeMethod(d->timers[id], qOverload<>(&QTimer::start));
}
