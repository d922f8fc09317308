#pragma once

#include "interfaces/host/ieditormanager.h"
#include "interfaces/idevicetool.h"
#include "tests/radar/benchproperties.h"
#include "tests/rig/radarrig.h"
#include "tests/support/dialogs.h"
#include "tests/support/testmain.h"
#include "tests/support/testworkbench.h"
#include "vornkit/core/properties/propertieseditor.h"
#include "vornkit/core/properties/vorntoolfactory.h"
#include "vornkit/vornkit.h"

#include <QAbstractButton>
#include <QLineEdit>

/// The workbench with Vornkit, a user who answers every message box, and a temporary folder that is its alone.
struct VornkitWorkbench : TestWorkbench {
    VornkitWorkbench() { start<Vornkit>(); }

    /// Waits for the user to have read at least so many boxes, and gives them all.
    QStringList told(int count = 1)
    {
        std::ignore = QTest::qWaitFor([&] { return boxes.texts.size() >= count; }, patience);
        return std::exchange(boxes.texts, {});
    }

    /// The folders that TempDir has made and not removed.
    static QStringList scratchFolders() { return QDir::temp().entryList({"*-*-*-*-*"}); }

    static constexpr int patience = 20'000;
    MessageBoxes boxes;
};

/// A bench radar with its "Properties" tool.
struct PropertiesRig : RadarRig {
    explicit PropertiesRig(Link link = Usb)
        : RadarRig(link)
        , tool(PX::getObject<VornToolFactory>()->createTools(device(), nullptr).first())
        , toolOwner(tool->object())
    {}

    bool open()
    {
        tool->open();
        return becomesReady();
    }

    static PropertiesEditor *editor()
    {
        IEditor *current = PX::getObject<IEditorManager>()->currentEditor();
        return current ? qobject_cast<PropertiesEditor *>(current->object()) : nullptr;
    }

    static bool isReady() { return editor() && editor()->widget()->isEnabled(); }
    static bool becomesReady() { return QTest::qWaitFor(isReady, VornkitWorkbench::patience); }
    bool isUnclaimed() const { return device()->commsChannel()->isClaimedBy(nullptr); }

    template <typename Widget>
    static Widget *find(const QString &name)
    {
        return editor()->widget()->findChild<Widget *>(name);
    }
    static QString text(const QString &field) { return find<QLineEdit>(field)->text(); }
    static void click(const QString &button) { find<QAbstractButton>(button)->click(); }

    BenchProperties &properties = radar.module<BenchProperties>();
    IDeviceTool *const tool;
    const std::unique_ptr<QObject> toolOwner;
};
