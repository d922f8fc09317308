#pragma once

#include <QTreeWidget>

class IDevice;
class IDeviceTool;

/// One item for each device, with its tools below it; choosing a device folds the one that was open. Lives on the
/// GUI thread.
class DevicesTree : public QTreeWidget
{
    Q_OBJECT

public:
    DevicesTree();

    bool contains(const IDevice *device) const;
    void addDevice(IDevice *device, QList<IDeviceTool *> tools);
    /// Closes the device's tools.
    void removeDevice(IDevice *device);
    void updateDevice(IDevice *device);

    /// The device of the current item, which only the user moves.
    IDevice *selectedDevice() const;
    void selectDevice(IDevice *device);
    /// Folds the open device when none has the identifier.
    void selectDeviceById(const QString &deviceId);

signals:
    void deviceSelected(IDevice *device);

private:
    void onItemClicked(QTreeWidgetItem *item);
    void onItemDoubleClicked(QTreeWidgetItem *item);

    QList<QTreeWidgetItem *> deviceItems() const;
    QTreeWidgetItem *itemOf(const IDevice *device) const;
    QTreeWidgetItem *expandedItem() const;

    /// The item of each device, so that finding one takes no search.
    QHash<const IDevice *, QTreeWidgetItem *> m_items;
};
