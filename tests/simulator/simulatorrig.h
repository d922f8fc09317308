#pragma once

#include "programbuilder.h"
#include "tests/support/testworkbench.h"

#include <QVariantMap>

class IDebugger;
class IDevice;

/// The workbench with Vornkit and Fleetdesk, and a record of what simulated programs send to the host.
class SimulatorRig : public QObject
{
public:
    /// See TestWorkbench for the folder.
    explicit SimulatorRig(const QString &dataPath = {});
    ~SimulatorRig() override;

    /// A widget of the virtual controls or of the "Simulator" window.
    template <typename Widget>
    Widget *control(const char *name) const
    {
        Widget *widget = workbench.toolWindow("VornkitVirtualVorn")->findChild<Widget *>(name);
        return widget ? widget : workbench.toolWindow("Simulator")->findChild<Widget *>(name);
    }

    /// Such as "LED 1 3".
    QString litLamps() const;

    /// Returns the path of the file.
    QString save(const ProgramBuilder &program, const QString &fileName = "program.amx") const;

    IDebugger *debugger() const;
    /// Null while there is no simulated device.
    IDevice *device() const;
    /// Starts the program as a project does.
    void run(const QString &path, QVariantMap settings = {});
    /// Writes to the simulated device's channel, and returns what that has to say then.
    QByteArray ask(const QByteArray &bytes) const;

    TestWorkbench workbench;
    QByteArray serial;
    QList<QVariantMap> commands;
};
