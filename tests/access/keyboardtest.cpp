/*
 * Works the workbench by keys and menu entries, and checks where the focus goes. Each test gets a
 * workbench of its own from init(). One test follows a device from the tree into an editor tab;
 * the other compares the menu entries with the dock windows that they open.
 */
#include "fleetdesk/fleetdesk.h"
#include "ledgerline/ledgerline.h"
#include "tests/rig/radarrig.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "tests/support/trees.h"
#include "vornkit/vornkit.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

/// The workbench worked with the keyboard alone, and what it shows of where the keys will go.
class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_workbench = std::make_unique<TestWorkbench>();
        m_workbench->start<Fleetdesk, Ledgerline, Vornkit>();
        // Widgets get the keyboard focus only in an active window, so the tests cannot start
        // earlier.
        QVERIFY(QTest::qWaitForWindowActive(m_workbench->window()));
    }

    void cleanup() { m_workbench.reset(); }

    void aToolOpensWithReturnAndTakesTheKeys()
    {
        RadarRig rig;
        auto *devices = qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Fleetdesk"));
        // The device turns up some time after the start, so its row is waited for.
        QTRY_COMPARE(devices->topLevelItemCount(), 1);

        // The keys went elsewhere until the pane was asked for.
        m_workbench->window()->setFocus();
        m_workbench->menuEntry("Devices")->trigger();
        QVERIFY(devices->hasFocus());

        // Without a current item, the first Down has to reach the first row by itself.
        devices->setCurrentItem(nullptr);
        QTest::keyClick(devices, Qt::Key_Down);
        QTest::keyClick(devices, Qt::Key_Return);
        QVERIFY(devices->topLevelItem(0)->isExpanded());
        // The device is expanded by now, so Down moves on to its first child.
        QTest::keyClick(devices, Qt::Key_Down);
        QCOMPARE(devices->currentItem()->text(0), "Configuration");
        // Keypad Enter has its own key code and carries a modifier, yet it must open the entry
        // just as a plain Return would.
        QTest::keyClick(devices, Qt::Key_Enter, Qt::KeypadModifier);

        const QTabWidget *tabs = m_workbench->tabs();
        QCOMPARE(tabs->count(), 1);
        QVERIFY(tabs->currentWidget()->isAncestorOf(QApplication::focusWidget()));
        // "[*]" is Qt's placeholder for the modified mark, and windowTitle() returns it
        // unreplaced.
        QCOMPARE(m_workbench->window()->windowTitle(), tabs->tabText(0) + "[*] - Atelion");

        // A modified Return is left to the tree, and opens nothing more.
        QTest::keyClick(devices, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(tabs->count(), 1);
    }

    void viewEntriesShowWhetherTheirWindowIsOpen()
    {
        const std::pair<const char *, const char *> entries[] = {
            {"Devices", "Fleetdesk"},        {"Projects", "Projects"},
            {"Simulator", "Simulator"},      {"Virtual Vorn Controls", "VornkitVirtualVorn"},
            {"Build Output", "BuildOutput"}, {"Connections", "Connections"},
        };
        for (const auto &[text, id] : entries) {
            QAction *entry = m_workbench->menuEntry(text);
            auto *dock = m_workbench->window()->findChild<QDockWidget *>(id);
            QVERIFY2(entry && dock, text);
            QVERIFY2(entry->isCheckable(), text);
            QCOMPARE(entry->isChecked(), !dock->isHidden());

            // Choosing a checked entry brings its window forward and leaves it open.
            entry->trigger();
            QVERIFY2(entry->isChecked() && dock->isVisible(), text);
            // A plain checkable action would uncheck itself on the second trigger; this one must
            // stay checked and keep its window open.
            entry->trigger();
            QVERIFY2(entry->isChecked() && dock->isVisible(), text);
            QVERIFY2(dock->isAncestorOf(QApplication::focusWidget()), text);

            // The window is closed directly, not through its entry, so the entry has to follow the
            // window's state.
            dock->close();
            QVERIFY2(!entry->isChecked(), text);
        }
    }

private:
    std::unique_ptr<TestWorkbench> m_workbench;
};

WORKBENCH_TEST_MAIN(KeyboardTest)
#include "keyboardtest.moc"
