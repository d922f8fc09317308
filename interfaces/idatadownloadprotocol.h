#pragma once

#include "interfaces/ideviceprotocol.h"

class QWidget;

/// Fetches a device's logs.
class IDataDownloadProtocol : public IDeviceProtocol
{
public:
    virtual QWidget *widget() = 0;
    /// Asks the user for a folder and a date range, then downloads.
    virtual void open() = 0;
};

Q_DECLARE_INTERFACE(IDataDownloadProtocol, "com.revuvedavazudivavod.IDataDownloadProtocol/1.0.0")
