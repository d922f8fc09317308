#pragma once

#include "interfaces/ideviceprotocol.h"

#include <QStringList>

class QWidget;

/// Sends local files to a device. Its user calls setFiles(), activate() and open(), in this order.
class IDataUploadProtocol : public IDeviceProtocol
{
public:
    virtual QWidget *widget() = 0;
    virtual void open() = 0;

    // Signals
    virtual void transferComplete() = 0;

    virtual void setFiles(const QStringList &files) = 0;
};

Q_DECLARE_INTERFACE(IDataUploadProtocol, "com.revuvedavazudivavod.IDataUploadProtocol/1.0.0")
