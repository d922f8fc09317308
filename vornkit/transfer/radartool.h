#pragma once

#include "interfaces/componentid.h"
#include "interfaces/idevicetool.h"

/// The base of the signal viewer's and the calendar editor's entries in the devices tree. Lives on the GUI thread.
class RadarTool : public QObject, public IDeviceTool
{
    Q_OBJECT
    Q_INTERFACES(IDeviceTool)

public:
    explicit RadarTool(IDevice *device)
        : m_device(device)
    {
        setOrder(sortOrder);
    }

    QObject *object() override { return this; }
    QString id() const override { return componentObjectId(ComponentId::vornkit, this); }
    int kind() const override { return OwnIcon; }
    QIcon icon() const override
    {
        // Read once: every radar in the tree shows it.
        static const QIcon icon(":/Vornkit/icons/Speedometer_64px.png");
        return icon;
    }
    bool isEnabled() const override { return true; }
    bool canOpen(IDevice *) const override { return true; }
    bool canClose(IDevice *) const override { return true; }

protected:
    IDevice *device() const { return m_device; }

private:
    static constexpr int sortOrder = 500;

    IDevice *const m_device;
};
