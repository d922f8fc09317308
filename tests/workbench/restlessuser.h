#pragma once

#include <QDir>
#include <QRandomGenerator>
#include <QTimer>

#include <functional>

class FickleRadar;
class IDevice;
class QDialog;
class QFileDialog;
class QTreeWidget;
class TestWorkbench;

/// Works the workbench at random while its radars come and go. Each step is a timer event, so that steps also fall
/// inside the event loops of dialogs and transfers. QT_LOGGING_RULES=endurance.debug=true prints them.
class RestlessUser : public QObject
{
public:
    enum class Mood {
        /// Does nothing but close whatever dialog opens.
        Tidy,
        /// Does nothing but agree to what dialogs ask, and lets transfers run.
        Agreeable,
        Restless,
    };

    /// Puts the files that it opens and sends into the folder.
    RestlessUser(TestWorkbench &workbench, const QList<FickleRadar *> &radars, const QDir &folder, quint32 seed);

    void setMood(Mood mood) { m_mood = mood; }
    /// Returns after that many restless steps, once the dialogs are gone.
    void fidget(int steps);
    /// Runs the application's event loop, and ends it once the condition holds, whatever dialog is open. False if
    /// it never does.
    bool quitWhen(const std::function<bool()> &condition, int timeoutMs);

    void openTool(IDevice *device, const QString &name);
    void openProject();
    void choose(const QString &menuEntry);

private:
    struct Option {
        int weight;
        const char *name;
        std::function<void()> action;
    };

    void step();
    void doOneOf(const QList<Option> &options);
    template <typename T>
    T oneOf(const QList<T> &items);

    void useWindow();
    void useDialog(QDialog *dialog);
    void disturb();

    void openAnyTool();
    void openAnyFile();
    void useForm(QWidget *form);
    void agree(QDialog *dialog);
    QTreeWidget *devicesTree() const;

    TestWorkbench &m_workbench;
    const QList<FickleRadar *> m_radars;
    const QDir m_folder;
    QRandomGenerator m_random;
    Mood m_mood = Mood::Tidy;
    /// Negative for no limit.
    int m_stepsLeft = -1;
};
