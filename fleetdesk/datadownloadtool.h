/*
 * Declares a tool that hands its one action, open(), straight to a download protocol.
 */
#pragma once

#include "interfaces/idevicetool.h"

#include <memory>

class IDataDownloadProtocol;

/// Starts the download of a device's logs. Lives on the GUI thread.
class DataDownloadTool : public QObject, public IDeviceTool
{
    Q_OBJECT
    Q_INTERFACES(IDeviceTool)

public:
    explicit DataDownloadTool(IDataDownloadProtocol *protocol);
    ~DataDownloadTool() override;

    QObject *object() override { return this; }
    QString id() const override;
    QString name() const override { return tr("Data Download"); }
    int kind() const override { return Download; }
    bool isEnabled() const override { return true; }
    void open() override;
    // DevicesTree also calls this when the device is removed. The tool holds nothing open itself,
    // so there is nothing to end here.
    void close() override {}
    bool canOpen(IDevice *) const override { return true; }
    bool canClose(IDevice *) const override { return true; }

private:
    struct Private;
    std::unique_ptr<Private> d;
};
