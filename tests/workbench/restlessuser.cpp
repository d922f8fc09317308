/*
 * Operates the workbench's widgets by itself, one short random step after another. step() first
 * arms the timer for its successor and then, according to the mood, closes a dialog, agrees to it,
 * or draws a weighted action with doOneOf(), which works the window or a dialog or disturbs a
 * radar. fidget() and quitWhen() run the event loops in which these steps take place. The choices
 * are drawn from one seeded generator, so each draw shifts those that follow.
 */
#include "restlessuser.h"

#include "atelion/remote/remotelistdialog.h"
#include "fickleradar.h"
#include "interfaces/host/ifiletypemanager.h"
#include "interfaces/idevice.h"
#include "tests/properties/archives.h"
#include "tests/radar/benchradar.h"
#include "tests/support/randombytes.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "tests/support/trees.h"
#include "vornkit/transfer/files/filetransferdialog.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

Q_LOGGING_CATEGORY(stepLog, "endurance", QtInfoMsg)

constexpr int longestPauseMs = 20;
constexpr int longestReplyDelayMs = 30;
// Also the bound for loseLinkAfter in disturb(), so that the link can break at any point of a file
// of this size.
constexpr int imageSize = 12000;

constexpr char projectFile[] = "speed-sign.VornProject";
constexpr char firmwareFile[] = "radar.ebn";
constexpr char bundleFile[] = "sign.VornProvisioningBundle";
constexpr char calendarFile[] = "school.MorvaneCalendar";

void writeFiles(const QDir &folder)
{
    const QDir example(sourcePath("examples/speed-sign"));
    for (const QString &name : example.entryList(QDir::Files))
        writeFile(folder.filePath(name), readFile(example.filePath(name)));
    writeFile(folder.filePath(firmwareFile), randomBytes(imageSize));
    writeFile(folder.filePath(calendarFile), {});
    writeFile(folder.filePath(bundleFile),
              zipped({{"sign.amx", randomBytes(imageSize)},
                      {"sign.VornParameters", readFile(example.filePath("speed-sign.VornParameters"))}}));
}

template <typename Widget>
QList<Widget *> usable(const QWidget *form)
{
    QList<Widget *> widgets;
    for (Widget *widget : form->findChildren<Widget *>()) {
        // findChildren() also returns what lies in dialogs that have the form as their parent.
        // Comparing the windows leaves those out.
        if (widget->isVisible() && widget->isEnabled() && widget->window() == form->window())
            widgets.append(widget);
    }
    return widgets;
}

void click(QAbstractButton *button)
{
    // Logged before the click, which may open a dialog and not return until that is closed.
    qCDebug(stepLog) << button->text();
    QTest::mouseClick(button, Qt::LeftButton);
}

/// False when the dialog offers none of them.
bool clickFirstOf(const QDialog *dialog, const QStringList &texts)
{
    // The texts are in order of preference: an earlier one wins wherever its button stands in the
    // dialog.
    for (const QString &text : texts) {
        for (QAbstractButton *button : usable<QAbstractButton>(dialog)) {
            // Without the mark for the shortcut, "&Yes" matches "Yes". The whole text has to
            // match, so "Yes to All" does not.
            if (button->text().remove('&').compare(text, Qt::CaseInsensitive) == 0) {
                // The click may close the dialog and take the buttons with it, so nothing is
                // touched afterwards.
                click(button);
                return true;
            }
        }
    }
    return false;
}

bool isRemoteListOpen()
{
    return std::ranges::any_of(QApplication::topLevelWidgets(),
                               [](QWidget *window) { return qobject_cast<RemoteListDialog *>(window); });
}

} // namespace

RestlessUser::RestlessUser(TestWorkbench &workbench, const QList<FickleRadar *> &radars, const QDir &folder,
                           quint32 seed)
    : m_workbench(workbench)
    , m_radars(radars)
    , m_folder(folder)
    , m_random(seed)
{
    writeFiles(folder);
    // Starts the chain of timers. The mood is still Tidy, so until it is set the steps only close
    // popups and dialogs.
    step();
}

void RestlessUser::fidget(int steps)
{
    m_stepsLeft = steps;
    m_mood = Mood::Restless;
    QEventLoop loop;
    QTimer check;
    // Asks again and again, because a step may be inside the loop of a dialog. Quitting the outer
    // loop takes effect only after the inner ones have returned, which is why the dialogs are gone
    // by then.
    connect(&check, &QTimer::timeout, &loop, [&] {
        if (m_mood != Mood::Restless)
            loop.quit();
    });
    check.start(longestPauseMs);
    loop.exec();
}

bool RestlessUser::quitWhen(const std::function<bool()> &condition, int timeoutMs)
{
    bool reached = false;
    const QDeadlineTimer deadline(timeoutMs);
    QTimer check;
    // quit() ends the nested loops as well, such as that of an open dialog. It is repeated in case
    // another loop is entered on the way out.
    connect(&check, &QTimer::timeout, [&] {
        // Once reached, it stays reached, even if the condition changes while the loops unwind.
        reached = reached || condition();
        if (reached || deadline.hasExpired())
            QCoreApplication::quit();
    });
    check.start(longestPauseMs);
    QCoreApplication::exec();
    return reached;
}

void RestlessUser::step()
{
    // First, because this step may stay in an event loop until a later one ends it.
    QTimer::singleShot(m_random.bounded(longestPauseMs), this, &RestlessUser::step);
    // The count is compared before it is lowered: after fidget(3), the steps see 3, 2 and 1 and
    // are restless, and the next one sees 0 and turns tidy. That leaves -1, from where the count
    // runs away from zero, so setMood(Restless) alone sets no limit.
    if (m_mood == Mood::Restless && m_stepsLeft-- == 0)
        m_mood = Mood::Tidy;

    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // In every mood a popup goes first, because it grabs the mouse and keyboard input meant for
    // other widgets.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    } else if (m_mood == Mood::Restless) {
        // One lot in seven is a disturbance.
        doOneOf({{1, "disturbance", [this] { disturb(); }},
                 {6, dialog ? dialog->metaObject()->className() : "window",
                  [this, dialog] { dialog ? useDialog(dialog) : useWindow(); }}});
    } else if (dialog) {
        qCDebug(stepLog) << "left with" << dialog << dialog->windowTitle();
        // Closing the question whether to drop the calendar's edits would keep the editor open.
        if (m_mood == Mood::Agreeable)
            agree(dialog);
        else if (!clickFirstOf(dialog, {"Discard"}))
            dialog->close();
    }
}

void RestlessUser::doOneOf(const QList<Option> &options)
{
    // Each option is entered as often as its weight says, so weights 1 and 6 make seven lots, and
    // weight 0 is never drawn. At least one weight must be above zero, or there is nothing to
    // choose. The lots point into the caller's list, which lives until the action is done.
    QList<const Option *> lots;
    for (const Option &option : options)
        std::fill_n(std::back_inserter(lots), option.weight, &option);
    const Option *chosen = oneOf(lots);
    qCDebug(stepLog) << chosen->name;
    chosen->action();
}

/// A default value when there is none.
template <typename T>
T RestlessUser::oneOf(const QList<T> &items)
{
    // bounded() needs a limit above zero. For an empty list it is 1, which gives index 0, and
    // value() answers that with the default.
    return items.value(m_random.bounded(std::max(items.size(), 1)));
}

void RestlessUser::useWindow()
{
    QTabWidget *tabs = m_workbench.tabs();
    // Without a tab these options cannot be drawn, so their actions need not check for one.
    // Opening a tool then has 12 of 20 lots, otherwise 12 of 39.
    const int tabWeight = tabs->count() > 0 ? 1 : 0;
    const int anyTab = m_random.bounded(std::max(tabs->count(), 1));
    doOneOf({
        {12, "open a tool", [&] { openAnyTool(); }},
        {12 * tabWeight, "use the editor", [&] { useForm(tabs->currentWidget()); }},
        {4 * tabWeight, "switch tabs", [&] { tabs->setCurrentIndex(anyTab); }},
        {3 * tabWeight, "close a tab", [&] { emit tabs->tabCloseRequested(anyTab); }},
        {3, "open a file", [&] { openAnyFile(); }},
        {2, "run", [&] { choose("Run"); }},
        {2, "provision", [&] { choose("Provision..."); }},
        {1, "another command",
         [&] {
             choose(oneOf<QString>({"Remote Radars...", "Close Project"}));
         }},
    });
}

void RestlessUser::useDialog(QDialog *dialog)
{
    const bool isTransfer = qobject_cast<FileTransferDialog *>(dialog);
    // A file dialog's buttons lead out of the test's folder.
    const bool hasForm = !isTransfer && !qobject_cast<QFileDialog *>(dialog);
    // A transfer is mostly left to run: waiting has 15 of 21 lots, agree() does nothing to it, and
    // only one lot closes it. Another dialog with a form is agreed to in 5 of 10.
    doOneOf({
        {isTransfer ? 15 : 1, "wait", [] {}},
        {5, "agree", [&] { agree(dialog); }},
        {hasForm ? 3 : 0, "use the form", [&] { useForm(dialog); }},
        {1, "close", [&] { dialog->close(); }},
    });
}

void RestlessUser::disturb()
{
    FickleRadar *radar = oneOf(m_radars);
    qCDebug(stepLog) << radar->device()->object();
    BenchRadar::Faults &faults = radar->bench().faults;
    // Only that dialog changes the list of remote radars, so it never sees the list change by itself.
    const int listWeight = isRemoteListOpen() ? 0 : 1;
    // Arrivals outweigh departures by 8 to 2, so a radar that has left is soon back.
    doOneOf({
        {8 * listWeight, "radar arrives", [&] { radar->arrive(); }},
        {2 * listWeight, "radar leaves", [&] { radar->leave(); }},
        {2, "link drops", [&] { radar->dropLink(); }},
        {1, "link will drop", [&] { faults.loseLinkAfter = m_random.bounded(imageSize); }},
        {2, "radar changes pace",
         [&] {
             faults.delay = std::chrono::milliseconds(oneOf<int>({0, longestReplyDelayMs}));
         }},
        {1, "simulation stops", [&] { choose("Stop"); }},
    });
}

void RestlessUser::openTool(IDevice *device, const QString &name)
{
    // A device that is not in the tree is passed over in silence.
    for (QTreeWidgetItemIterator item(devicesTree()); *item; ++item) {
        if ((*item)->data(0, Qt::UserRole).value<void *>() == device)
            return doubleClickItem(findChildItem(*item, name));
    }
}

void RestlessUser::openAnyTool()
{
    QList<QTreeWidgetItem *> tools;
    // Only the leaves count as tools, so a radar's own row is not drawn.
    for (QTreeWidgetItemIterator item(devicesTree(), QTreeWidgetItemIterator::NoChildren); *item; ++item)
        tools.append(*item);
    if (QTreeWidgetItem *tool = oneOf(tools)) {
        qCDebug(stepLog) << tool->parent()->text(0) << tool->text(0);
        doubleClickItem(tool);
    }
}

void RestlessUser::openProject()
{
    PX::getObject<IFileTypeManager>()->openFile(m_folder.filePath(projectFile));
}

void RestlessUser::openAnyFile()
{
    const QString name = oneOf<QString>({projectFile, bundleFile, calendarFile});
    qCDebug(stepLog) << name;
    PX::getObject<IFileTypeManager>()->openFile(m_folder.filePath(name));
}

void RestlessUser::choose(const QString &menuEntry)
{
    // The entry has to exist. A disabled one is left alone.
    if (QAction *action = m_workbench.menuEntry(menuEntry); action->isEnabled())
        action->trigger();
}

void RestlessUser::useForm(QWidget *form)
{
    // Gathers what could be done and then does one thing, each with the same chance. Nothing is
    // touched after that, because the action may close the form.
    QList<std::function<void()>> actions;
    for (QPushButton *button : usable<QPushButton>(form))
        actions.append([button] { click(button); });
    // A click on a button with a menu would open a popup, so one of its entries is triggered
    // directly. However long the menu is, it counts as one action.
    for (QToolButton *button : usable<QToolButton>(form)) {
        if (!button->menu())
            actions.append([button] { click(button); });
        else if (QAction *entry = oneOf(button->menu()->actions()))
            actions.append([entry] { entry->trigger(); });
    }
    for (QComboBox *box : usable<QComboBox>(form))
        actions.append([box] { QTest::keyClick(box, Qt::Key_Down); });
    for (QAbstractSpinBox *box : usable<QAbstractSpinBox>(form))
        actions.append([box] { QTest::keyClick(box, Qt::Key_Up); });
    for (QTreeWidget *tree : usable<QTreeWidget>(form)) {
        QList<QTreeWidgetItem *> rows;
        for (QTreeWidgetItemIterator item(tree); *item; ++item)
            rows.append(*item);
        if (QTreeWidgetItem *row = oneOf(rows))
            actions.append([row, tree] { clickItem(row, tree->columnCount() - 1); });
    }
    // A form without usable widgets gives an empty function, which must not be called.
    if (const auto action = oneOf(actions))
        action();
}

void RestlessUser::agree(QDialog *dialog)
{
    if (qobject_cast<FileTransferDialog *>(dialog))
        return;
    if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
        // The filter tells the dialogs apart. Any that does not ask for firmware gets the calendar
        // file.
        const bool wantsFirmware = files->selectedNameFilter().contains("*.ebn");
        files->findChild<QLineEdit *>("fileNameEdit")
            ->setText(m_folder.filePath(wantsFirmware ? firmwareFile : calendarFile));
        return dialog->accept();
    }
    if (auto *folder = dialog->findChild<QLineEdit *>("folderLineEdit")) {
        // An empty one, so that no log is skipped.
        const QString name = QString::number(m_random.generate());
        // The number makes it a new folder each time.
        m_folder.mkdir(name);
        folder->setText(m_folder.filePath(name));
        dialog->findChild<QRadioButton *>("allDataRadioButton")->click();
    }
    if (auto *radars = dialog->inherits("QInputDialog") ? dialog->findChild<QComboBox *>() : nullptr)
        radars->setCurrentIndex(m_random.bounded(radars->count()));
    // Comes before the agreeing button, which may end the dialog. Where there is no such button,
    // nothing happens.
    clickFirstOf(dialog, {"Select All"});
    // The calendar editor asks before it drops edits that were not uploaded.
    if (!clickFirstOf(dialog, {"Yes", "OK", "Upload Changes", "Discard"}))
        dialog->close();
}

QTreeWidget *RestlessUser::devicesTree() const
{
    return qobject_cast<QTreeWidget *>(m_workbench.toolWindow("Fleetdesk"));
}
