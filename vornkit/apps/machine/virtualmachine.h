#pragma once

#include "displayprofile.h"
#include "parametertable.h"

#include <QObject>

#include <memory>
#include <stop_token>

/// How a program wants its detections.
struct DopplerSettings {
    /// Any other value means miles per hour too.
    enum Units { MilesPerHour = 0, KilometresPerHour = 1, MetresPerSecond = 2 };

    int units = MilesPerHour;
    bool dopplerEnabled = true;
    /// Lets weak and empty readings through.
    bool noTargetEnabled = false;
    float signalThreshold = 0.15f;
};

/// Runs one compiled device application: turns the simulator's events into calls of its public functions, and holds
/// the state that its natives work on. Lives on the simulator thread, but its parameters and display profiles may be
/// used from any.
class VirtualMachine : public QObject
{
    Q_OBJECT

public:
    /// The tag of the abstract machine's user data, under which the natives find this object.
    static constexpr int userDataTag = 1;

    /// A stop request breaks off the running call into the program, and all later ones.
    explicit VirtualMachine(std::stop_token stopToken = {});
    ~VirtualMachine() override;

    /// Loads the program and runs its main. False when it cannot be loaded; events are ignored then.
    bool start(const QString &programPath);
    void dopplerDetection(int frequency, int second, double amplitude);
    void rotarySwitchChanged(int position);
    /// Tells the window once a run when a call into the program has not returned within a second. Safe on any
    /// thread; the program's own thread cannot ask, being busy with the call.
    void checkRunningCall();

    QList<ParameterRecord> parameters() const;
    ParameterRecord::Type parameterType(const QByteArray &name) const;
    /// Stores the value and tells the program. False unless it has a parameter of that name and type that accepts it.
    bool setIntParameter(const QByteArray &name, int value);
    bool setFloatParameter(const QByteArray &name, float value);

    void setDisplayProfile(int index, const DisplayProfile &points);
    /// For the light that falls on the virtual sensor.
    double displayBrightness(int profile) const;

    // The rest is for the natives.

    void setApplicationId(const QByteArray &id);
    /// Records the parameter and returns its value: the stored one, or the default if that is missing or out of
    /// range.
    int addIntParameter(const QByteArray &name, int minimum, int maximum, int defaultValue);
    float addFloatParameter(const QByteArray &name, float minimum, float maximum, float defaultValue);
    /// Whether or not it is registered or in range.
    QVariant storedParameter(const QByteArray &name) const;

    DopplerSettings &dopplerSettings();
    /// The milliseconds since the start.
    qint64 ticks() const;

    /// These two take effect once the running call has returned. Unknown timers are ignored.
    void restartTimer(int id, int interval);
    void stopTimer(int id);
    bool isTimerRunning(int id) const;

private slots:
    void onTimerTimeout();
    void doStartTimer(int id);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
