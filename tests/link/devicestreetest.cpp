/*
 * Drives the device tree of a running host from outside: rigs plug radars in and out, items are
 * clicked, and the tests compare the tree's contents, the tools' calls and the selection signals.
 * Before each test, init() puts a Neighbour in the object pool to supply tools and play the map,
 * and then start() brings up the workbench, looks up the tree and ties the manager's selection
 * signal to m_selections. A test that needs another radar component drops that workbench and calls
 * start() again. The tools log into the Neighbour's list, so it has to outlive the workbench.
 */
#include "atelion/remote/remotelistdialog.h"
#include "atelion/remote/remoteradardialog.h"
#include "fleetdesk/fleetdesk.h"
#include "interfaces/icommschannel.h"
#include "interfaces/idevicemanager.h"
#include "interfaces/idevicesdatabase.h"
#include "interfaces/idevicetool.h"
#include "interfaces/idevicetoolfactory.h"
#include "interfaces/imapfactory.h"
#include "interfaces/iremotedevice.h"
#include "ledgerline/ledgerline.h"
#include "platform/porthaven/porthaven.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "tests/support/trees.h"
#include "vornkit/core/devices/vorndevicefactory.h"
#include "vornkit/vornkit.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTreeWidget>

// A tool whose only effect is an entry such as "open alpha" in a list that it doesn't own. The
// list must live for as long as the tool may still be opened or closed.
class PlainTool : public QObject, public IDeviceTool
{
public:
    PlainTool(const QString &name, int order, bool enabled, QStringList *calls)
        : m_name(name)
        , m_enabled(enabled)
        , m_calls(calls)
    {
        setOrder(order);
    }

    QObject *object() override { return this; }
    QString id() const override { return m_name; }
    QString name() const override { return m_name; }
    int kind() const override { return CommandLine; }
    bool isEnabled() const override { return m_enabled; }
    void open() override { m_calls->append("open " + m_name); }
    void close() override { m_calls->append("close " + m_name); }
    bool canOpen(IDevice *) const override { return true; }
    // True even for a tool that was never opened; listsToolsByOrderAndName() expects a close from
    // all three tools.
    bool canClose(IDevice *) const override { return true; }

private:
    QString m_name;
    bool m_enabled;
    QStringList *m_calls;
};

/// Another component, with tools for every device and a map.
class Neighbour : public QObject, public IDeviceToolFactory, public IMapFactory
{
    Q_OBJECT
    Q_INTERFACES(IDeviceToolFactory IMapFactory)

public:
    // From here on, components that start later can find this object in the pool, both as a tool
    // factory and as a map.
    Neighbour() { PX::ApplicationServices::instance()->addObject(this); }

    QObject *object() override { return this; }
    QString id() const override { return "neighbour"; }
    QString displayName() const override { return id(); }
    QWidget *createMapView() override { return nullptr; }
    // Says yes only when asked with neither a device nor a protocol, so the tools are offered as
    // general ones and not for a particular radar.
    bool supports(IDevice *device, IInterface *protocol) const override { return !device && !protocol; }
    QList<IDeviceTool *> createTools(IDevice *, IInterface *) override
    {
        // The tools are handed over unsorted. "alpha" and "Zeta" share the order -1, so that their
        // names have to decide, and "Zeta" is disabled to show that it is listed but can't be
        // opened.
        return {new PlainTool("alpha", -1, true, &calls), new PlainTool("Zeta", -1, false, &calls),
                new PlainTool("first", -2, true, &calls)};
    }

    QStringList calls;

signals:
    // As a signal it gets its body from moc, and a test can emit it to act as the map on which a
    // device was picked.
    void mapViewDeviceSelected(IMapView *view, QString deviceId) override;
};

class DevicesTreeTest : public QObject
{
    Q_OBJECT

public slots:
    void onSelectionChanged(IDevice *, IDevice *current) { m_selections.append(current->deviceId()); }

private slots:
    void init()
    {
        // Qt Test runs every test function on the same object, so entries of the last test would
        // otherwise be counted in this one.
        m_selections.clear();
        m_neighbour = std::make_unique<Neighbour>();
        start<Vornkit>();
    }

    void cleanup()
    {
        // The workbench goes first, because tools may still be closed while it shuts down, and
        // they write to the Neighbour's list. After this, m_tree is dangling until the next
        // start().
        m_workbench.reset();
        m_neighbour.reset();
    }

    void listsToolsByOrderAndName()
    {
        RadarRig rig;
        const QTreeWidgetItem *device = m_tree->topLevelItem(0);
        // The lowest order comes first: "first" has -2. Between the two with -1, "Zeta" leads
        // because an upper-case Z sorts before a lower-case a.
        QCOMPARE(childTexts(device).mid(0, 4), QStringList({"first", "Zeta", "alpha", "Configuration"}));
        for (QTreeWidgetItemIterator item(m_tree); *item; ++item)
            QVERIFY2(!(*item)->icon(0).pixmap(16).isNull(), qPrintable((*item)->text(0)));

        // The disabled tool ignores its double-click, so only "open alpha" is logged. Neither
        // double-click may change the selected device.
        doubleClickItem(findChildItem(device, "Zeta"));
        doubleClickItem(findChildItem(device, "alpha"));
        QCOMPARE(m_neighbour->calls, QStringList{"open alpha"});
        QVERIFY(m_selections.isEmpty());

        rig.unplug();
        // Unplugging closes the tools in the order of the tree, including the one that was never
        // opened and the one that is disabled.
        QCOMPARE(m_neighbour->calls, QStringList({"open alpha", "close first", "close Zeta", "close alpha"}));
        QCOMPARE(m_tree->topLevelItemCount(), 0);
    }

    void onlyTheChosenDeviceIsUnfolded()
    {
        RadarRig one(RadarRig::Usb, "one");
        RadarRig two(RadarRig::Usb, "two");
        auto *manager = PX::getObject<IDeviceManager>();
        // Looks the items up by position at each call, so it reads the state of the moment: the
        // radar "one" first, then "two".
        const auto unfolded = [this] {
            return QList{m_tree->topLevelItem(0)->isExpanded(), m_tree->topLevelItem(1)->isExpanded()};
        };
        QVERIFY(!manager->selectedDevice());

        clickItem(m_tree->topLevelItem(0));
        manager->selectDevice(two.device());
        QCOMPARE(unfolded(), QList({false, true}));
        QCOMPARE(manager->selectedDevice(), one.device());

        emit m_neighbour->mapViewDeviceSelected(nullptr, "one");
        QCOMPARE(unfolded(), QList({true, false}));
        // Identifiers are case-sensitive. One that matches no radar folds both items but adds no
        // entry to the selection log, which stays at three.
        emit m_neighbour->mapViewDeviceSelected(nullptr, "ONE");
        QCOMPARE(unfolded(), QList({false, false}));
        QCOMPARE(m_selections, QStringList({"one", "two", "one"}));

        // When the selected radar goes away, the selection passes to the one that is left and is
        // announced like any other change.
        one.unplug();
        QCOMPARE(m_selections.last(), "two");
    }

    void listsTheRadarsThatAreThereAtStart()
    {
        // Attached before the host has opened, so that the tree meets them in the factory's list.
        class EarlyRadars : public Vornkit
        {
            void initialize(const QStringList &arguments) override
            {
                // The base class goes first, since the Porthaven that is looked up below has to be
                // among the component's children by then.
                Vornkit::initialize(arguments);
                for (const QString serial : {"SN2", "SN1"}) {
                    // The record lives for one turn of the loop, so receivers must take what they
                    // need while the signal is being emitted.
                    USBDevice record("hid/" + serial, "1F1E", "8000", serial);
                    emit findChild<Porthaven *>()->deviceAdded(&record);
                }
            }
        };
        // start() constructs its new workbench before the assignment would destroy the old one.
        // Dropping the old one here keeps two hosts from existing at once.
        m_workbench.reset();
        start<EarlyRadars>();

        const QList<IDevice *> devices = PX::getObject<VornDeviceFactory>()->devices();
        QCOMPARE(devices.size(), 2);
        QCOMPARE(m_tree->topLevelItemCount(), 2);
        auto *database = PX::getObject<IDevicesDatabase>();
        for (int index = 0; index < 2; ++index) {
            const QTreeWidgetItem *item = m_tree->topLevelItem(index);
            // An item carries its device as a bare void pointer under Qt::UserRole. The cast has
            // to start from IDevice, because readers cast back to exactly that type.
            QCOMPARE(item->data(0, Qt::UserRole).value<void *>(), static_cast<void *>(devices[index]));
            QVERIFY(childTexts(item).contains("Configuration"));
            QVERIFY(!item->isExpanded());
            QVERIFY(database->deviceFor(devices[index]).valid);
        }
        QVERIFY(m_selections.isEmpty());
    }

    void aRadarIsRecordedOnceAndShownByItsRecordedName()
    {
        RadarRig rig(RadarRig::Usb, "one");
        auto *database = PX::getObject<IDevicesDatabase>();
        QCOMPARE(database->device("one").name, "Vorn Tiro USB");

        QVERIFY(database->updateField("one", RecordType::Device, nameField, "School Lane"));
        QCOMPARE(m_tree->topLevelItem(0)->text(0), "School Lane");
        rig.unplug();
        // The radar returns with the same identifier, so it must find its existing record: the
        // given name is shown again and the database still holds one device.
        rig.plugIn();
        QCOMPARE(childTexts(m_tree->invisibleRootItem()), QStringList{"School Lane"});
        QCOMPARE(database->allDevices().size(), 1);
    }

    void unreachableRemoteRadarIsMarkedUntilItAnswers()
    {
        QTcpServer server;
        // Listening without a port number lets the system pick a free one. Closing the server then
        // leaves a port on which nothing answers, and the test listens there again later.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        server.close();
        const DialogUser<RemoteRadarDialog> entry([port](QDialog *dialog) {
            dialog->findChild<QLineEdit *>("name")->setText("Mill Lane");
            dialog->findChild<QLineEdit *>("host")->setText("127.0.0.1");
            dialog->findChild<QSpinBox *>("port")->setValue(port);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        // Both dialog users have to be in place before the menu entry is triggered. The list's
        // "add" button brings up the entry dialog, and rejecting the list afterwards still keeps
        // the new radar.
        const DialogUser<RemoteListDialog> list([](QDialog *dialog) {
            dialog->findChild<QPushButton *>("add")->click();
            dialog->reject();
        });
        m_workbench->menuEntry("Remote Radars...")->trigger();
        QTRY_COMPARE(m_tree->topLevelItemCount(), 1);
        QTreeWidgetItem *item = m_tree->topLevelItem(0);
        const auto *device = static_cast<IDevice *>(item->data(0, Qt::UserRole).value<void *>());
        QCOMPARE(item->toolTip(0), "");
        QVERIFY(!item->font(0).italic());

        const MessageBoxes boxes;
        device->commsChannel()->open();
        QTRY_VERIFY(!item->toolTip(0).isEmpty());
        QVERIFY2(item->toolTip(0).startsWith("Mill Lane") && item->toolTip(0).contains("Nothing answers on that port."),
                 qPrintable(item->toolTip(0)));
        QVERIFY(item->font(0).italic());
        QCOMPARE(item->data(0, Qt::AccessibleDescriptionRole).toString(), item->toolTip(0));

        // A listening socket is enough for the connection to succeed. The radar counts as reached,
        // and the tooltip and the italics must go.
        QVERIFY(server.listen(QHostAddress::LocalHost, port));
        device->commsChannel()->open();
        QTRY_COMPARE(item->toolTip(0), "");
        QVERIFY(!item->font(0).italic());
        QCOMPARE(m_tree->topLevelItem(0)->text(0), "Mill Lane");
    }

private:
    // The radar component is a parameter so that a test can pass a subclass of Vornkit that
    // announces radars during initialisation.
    template <typename RadarComponent>
    void start()
    {
        m_workbench = std::make_unique<TestWorkbench>();
        m_workbench->start<Fleetdesk, Ledgerline, RadarComponent>();
        m_tree = qobject_cast<QTreeWidget *>(m_workbench->toolWindow("Fleetdesk"));
        // The manager is known only through an interface, so the connection is made by signature.
        // A mismatch would show up at run time as a warning, not at compile time.
        connect(PX::getObject<IDeviceManager>()->object(), SIGNAL(selectionChanged(IDevice *, IDevice *)), this,
                SLOT(onSelectionChanged(IDevice *, IDevice *)));
    }

    // Declared before the workbench, so that destruction in reverse order keeps the sequence that
    // cleanup() follows.
    std::unique_ptr<Neighbour> m_neighbour;
    std::unique_ptr<TestWorkbench> m_workbench;
    QTreeWidget *m_tree = nullptr;
    QStringList m_selections;
};

WORKBENCH_TEST_MAIN(DevicesTreeTest)
#include "devicestreetest.moc"
