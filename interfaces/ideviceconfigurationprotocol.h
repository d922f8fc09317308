#pragma once

#include "interfaces/ideviceprotocol.h"

class QWidget;

/// Edits a device's settings.
class IDeviceConfigurationProtocol : public IDeviceProtocol
{
public:
    /// The same widget on every call. It belongs to the protocol object.
    virtual QWidget *widget() = 0;
    virtual void open() = 0;
    virtual bool restoreState(const QByteArray &state) = 0;
    virtual QByteArray saveState() const = 0;
};

Q_DECLARE_INTERFACE(IDeviceConfigurationProtocol, "com.revuvedavazudivavod.IDeviceConfigurationProtocol/1.0.0")
