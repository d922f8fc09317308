#pragma once

#include "interfaces/iinterface.h"

#include <QIcon>

class IDevice;

/// An entry under a device in the devices tree.
class IDeviceTool : public IInterface
{
public:
    /// Tells the tree which icon to show.
    enum Kind { OwnIcon = 0, Configuration = 1, CommandLine = 2, Download = 3 };

    virtual QString id() const = 0;
    virtual QString name() const = 0;
    virtual int kind() const = 0;
    virtual QIcon icon() const { return {}; }
    virtual int order() const { return m_order; }
    virtual void setOrder(int order) { m_order = order; }
    virtual bool isEnabled() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool canOpen(IDevice *device) const = 0;
    virtual bool canClose(IDevice *device) const = 0;

private:
    int m_order = 10000;
};

Q_DECLARE_INTERFACE(IDeviceTool, "com.revuvedavazudivavod.IDeviceTool/1.0.0")
