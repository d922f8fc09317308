#pragma once

#include "interfaces/componentframe.h"
#include "interfaces/icomponentmetadata.h"

#include <memory>

class IDevice;
class IMapView;

/// The component of the devices tree: lists the devices of every factory with their tools. Lives on the GUI thread.
class Fleetdesk : public ComponentFrame, public IComponentMetadata
{
    Q_OBJECT
    Q_INTERFACES(IComponentMetadata)

public:
    Fleetdesk();
    ~Fleetdesk() override;

    QString buildDate() const override { return "Mon Feb 12 16:46:57 2018"; }
    QString metadata() const override { return readMetadata(); }
    void initialize(const QStringList &arguments) override;

private slots:
    void onDeviceConnected(IDevice *device);
    void onDeviceDisconnected(IDevice *device);
    void onDeviceUpdated(IDevice *device);
    void onMapDeviceSelected(IMapView *mapView, QString deviceId);
    void onDevicesMenuTriggered();
    void onDevicesPaneShown();
    void onCoreOpened();

private:
    void addDevicesCommand();

    struct Private;
    std::unique_ptr<Private> d;
};
